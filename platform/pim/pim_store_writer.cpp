#include "platform/pim/pim_store_writer.h"

#include "platform/sqlite/store_file.h"

namespace kovra::pim {
namespace {

std::string InsertSql(PimFolderKind kind) {
  std::string sql = "INSERT INTO ";
  sql += PimTableName(kind);
  std::string values;
  sql += " (";
  int parameter = 1;
  for (const PimPropertyInfo& info : PimFolderProperties(kind)) {
    if (parameter > 1) {
      sql += ", ";
      values += ", ";
    }
    sql += info.column;
    values += "?" + std::to_string(parameter++);
  }
  return sql + ") VALUES (" + values + ")";
}

}  // namespace

std::unique_ptr<PimStoreWriter> PimStoreWriter::Open(const std::filesystem::path& databaseFile,
                                                     std::string& error) {
  Connection db = sqlite::OpenStoreForWriting(databaseFile, error);
  if (!db)
    return nullptr;
  if (!CreatePimSchema(db.get(), error))
    return nullptr;
  return std::unique_ptr<PimStoreWriter>(new PimStoreWriter(std::move(db)));
}

PimStoreWriter::PimStoreWriter(Connection db) : db_(std::move(db)), transaction_(db_.get()) {}

PimStoreWriter::~PimStoreWriter() = default;

bool PimStoreWriter::Begin(std::string& error) {
  return transaction_.Begin(error);
}

bool PimStoreWriter::Commit(std::string& error) {
  return transaction_.Commit(error);
}

void PimStoreWriter::Rollback() {
  transaction_.Rollback();
}

Statement& PimStoreWriter::InsertFor(PimFolderKind kind, std::string& error) {
  Statement& insert = kind == kPimFolderContacts   ? insertContact_
                      : kind == kPimFolderCalendar ? insertAppointment_
                                                   : insertTask_;
  if (!insert)
    insert = Prepare(db_.get(), InsertSql(kind), &error);
  return insert;
}

bool PimStoreWriter::Add(const PimItemValues& item, std::string& error) {
  if (PimTableName(item.kind) == nullptr) {
    error = "unknown folder kind " + std::to_string(item.kind);
    return false;
  }
  Statement& insert = InsertFor(item.kind, error);
  if (!insert)
    return false;
  sqlite3_stmt* statement = insert.get();
  sqlite3_reset(statement);
  int parameter = 1;
  for (const PimPropertyInfo& info : PimFolderProperties(item.kind)) {
    if (info.isDate) {
      sqlite3_bind_double(statement, parameter, item.Date(info.property));
    } else {
      const std::u16string& text = item.Text(info.property);
      sqlite3_bind_text16(statement, parameter, text.data(),
                          static_cast<int>(text.size() * sizeof(char16_t)), SQLITE_STATIC);
    }
    ++parameter;
  }
  int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  if (rc != SQLITE_DONE) {
    error = sqlite3_errmsg(db_.get());
    return false;
  }
  return true;
}

}  // namespace kovra::pim
