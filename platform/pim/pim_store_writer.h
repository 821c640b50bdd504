#pragma once
// Fills a device's personal-information store: the demo data, the importers and the tests
// write through it. Everything added between Begin and Commit lands together or not at all.

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/pim/pim_database.h"
#include "platform/pim_store.h"
#include "platform/sqlite/transaction.h"

namespace kovra::pim {

// The values of one new item; properties left unset are stored empty (texts) or as
// kNoDateOle (dates).
struct PimItemValues {
  explicit PimItemValues(PimFolderKind folder) : kind(folder) { dates.fill(kNoDateOle); }

  void SetText(PimProperty property, std::u16string text) {
    texts[static_cast<std::size_t>(property)] = std::move(text);
  }
  void SetDate(PimProperty property, double oleDate) {
    dates[static_cast<std::size_t>(property)] = oleDate;
  }
  const std::u16string& Text(PimProperty property) const {
    return texts[static_cast<std::size_t>(property)];
  }
  double Date(PimProperty property) const { return dates[static_cast<std::size_t>(property)]; }

  PimFolderKind kind;
  std::array<std::u16string, kPimPropertyCount> texts;
  std::array<double, kPimPropertyCount> dates;
};

class PimStoreWriter {
 public:
  // Opens the store file for writing, creating it (and the stores folder) and its tables when
  // missing. Null, with the reason in error, when that fails.
  static std::unique_ptr<PimStoreWriter> Open(const std::filesystem::path& databaseFile,
                                              std::string& error);
  ~PimStoreWriter();

  bool Begin(std::string& error);
  bool Commit(std::string& error);
  void Rollback();

  // Appends the item at the end of its folder.
  bool Add(const PimItemValues& item, std::string& error);

 private:
  explicit PimStoreWriter(Connection db);
  Statement& InsertFor(PimFolderKind kind, std::string& error);

  Connection db_;
  sqlite::Transaction transaction_;  // rolled back, when still running, before the close
  Statement insertContact_;
  Statement insertAppointment_;
  Statement insertTask_;
};

}  // namespace kovra::pim
