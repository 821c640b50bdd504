// kovra-search run as a program on temporary devices, as a script would run it.

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include "core/file_time.h"
#include "options/options_image.h"
#include "tests/support/call_log_fill.h"
#include "tests/support/temp_device.h"

extern char** environ;

namespace kovra {
namespace {

struct Finished {
  int status;
  std::string out;
  std::string err;
};

// Binary mode and a plain copy of the buffer keep bytes that are not UTF-8 as they are. A path
// that cannot be opened gives an empty string.
std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Each test fills its own device_, then calls Run, which starts the real program, waits for it and
// returns its exit status and both output streams for comparison.
class KovraSearchTest : public ::testing::Test {
 protected:
  // 15 March 2008, 8:05 universal time: 9:05 in Berlin, where the program runs.
  static constexpr std::int64_t kWritten = 1205568300;

  // The time is set after the content, since writing would move it. With kWritten on each file,
  // the expected rows can spell out 3\15\2008 9:05.
  void WriteFile(std::u16string_view path, std::string_view content = "") {
    device_.WriteFile(path, content);
    device_.SetLastWriteTime(path, FileTimeFromUnixSeconds(kWritten));
  }

  // Runs kovra-search on the test's device, or with exactly `arguments` when `onDevice` is off.
  // Its rows go to `rowsTo` when given (the output then reads as empty).
  Finished Run(std::vector<std::string> arguments, bool onDevice = true,
               const char* rowsTo = nullptr) {
    // Both insertions go to the front, so the program's path, added last, ends up first: program,
    // --device, folder, then the caller's arguments.
    if (onDevice) {
      arguments.insert(arguments.begin(), {"--device", device_.folder().string()});
    }
    arguments.insert(arguments.begin(), KOVRA_SEARCH_PROGRAM);
    // These pointers lead into the strings of `arguments`, which must not change from here until
    // the spawn. The null pointer marks the end of the list.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
      argv.push_back(argument.data());
    argv.push_back(nullptr);
    // TZ is the child's whole environment, so the settings of whoever runs the tests cannot alter
    // the output.
    std::string zone = "TZ=Europe/Berlin";
    std::vector<char*> envp = {zone.data(), nullptr};

    const std::filesystem::path outPath = output_.path() / "out";
    const std::filesystem::path errPath = output_.path() / "err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child writes to files instead of pipes, so the test can wait for it without draining
    // anything, however much it prints. O_TRUNC keeps one run's output out of the next.
    posix_spawn_file_actions_addopen(&actions, 1, rowsTo != nullptr ? rowsTo : outPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0);
    int status = 0;
    // The files are read only after this wait, when the child has written all it will. WEXITSTATUS
    // means something only for a normal exit, hence the check before it.
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    return {WEXITSTATUS(status), ReadWhole(outPath), ReadWhole(errPath)};
  }

  testing::TempDevice device_;
  testing::TempDir output_;
};

TEST_F(KovraSearchTest, PrintsTheRowsOfATypeAsTheListShowsThem) {
  WriteFile(u"\\My Documents\\Report.doc", "hello");
  WriteFile(u"\\Windows\\report.htm");
  WriteFile(u"\\My Documents\\report.pwi");
  struct Case {
    std::string type;
    std::string rows;
  };
  // All three files match "report", so each row also shows that the type keeps the other kinds
  // out. Type names are taken in either case. The 5 byte are the content "hello".
  const Case cases[] = {
      {"File Name", "Report.doc\tWord  3\\15\\2008 9:05  5 byte  \\My Documents\\Report.doc\n"},
      {"file name", "Report.doc\tWord  3\\15\\2008 9:05  5 byte  \\My Documents\\Report.doc\n"},
      {"HELP", "report.htm\t\\Windows\\report.htm  3\\15\\2008 9:05\n"},
      {"Note", "report.pwi\tNote  3\\15\\2008 9:05\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const Finished run = Run({c.type, "report"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.rows);
  }

  const Finished all = Run({"All Items", "report"});
  EXPECT_EQ(all.status, 0) << all.err;
  std::vector<std::string> lines;
  std::istringstream in(all.out);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  // The test does not depend on the order in which kinds are listed, so the lines are sorted
  // first. Capital R sorts before small r, which puts Report.doc at the top.
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"Report.doc\t\\My Documents\\Report.doc",
                                             "report.htm\t\\Windows\\report.htm",
                                             "report.pwi\t\\My Documents\\report.pwi"}));
}

TEST_F(KovraSearchTest, AnswersLikeGrep) {
  WriteFile(u"\\REPORT.DOC");
  // A name with exactly 29 q's tells a shortened query from a whole one: 30 q's would not be found
  // in it unless the query were cut to 29.
  WriteFile(u"\\" + std::u16string(29, u'q') + u".doc");
  struct Case {
    std::vector<std::string> arguments;
    int status;
    int rows;
  };
  // As with grep, status 0 means rows were found and 1 means none were. Finding nothing is no
  // error, so standard error stays empty in each case.
  const Case cases[] = {
      {{"File Name", "rep"}, 0, 1},
      {{"--match-case", "File Name", "rep"}, 1, 0},
      {{"File Name", "--match-case", "REP"}, 1, 0},  // ".DOC" is no Word ending then
      {{"File Name", "nothing"}, 1, 0},
      {{"File Name", ""}, 1, 0},                    // an empty find text searches nothing
      {{"File Name", std::string(40, 'q')}, 0, 1},  // the first 29 characters are searched
      {{"File Name", std::string(30, 'q')}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const Finished run = Run(c.arguments);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), c.rows);
    EXPECT_EQ(run.err, "");
  }
}

// Rows that could not be written (a full disk, a closed pipe) once gave exit status 0, so a
// script took a lost result for a search without fault.
TEST_F(KovraSearchTest, RowsThatCannotBeWrittenGiveStatus2AndAMessage) {
  // The search needs a row to print, or there would be no write to fail. Linux's /dev/full refuses
  // each write as if the disk were full; standard error still goes to its own file.
  WriteFile(u"\\report.doc");
  for (const char* type : {"File Name", "--help"}) {
    SCOPED_TRACE(type);
    const Finished run = Run({type, "report"}, true, "/dev/full");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "kovra-search: cannot write to standard output: No space left on device\n");
  }
}

TEST_F(KovraSearchTest, ReportsUsageAndDeviceErrorsOnOneLine) {
  const std::string missing = (output_.path() / "missing").string();
  std::filesystem::create_directory(output_.path() / "plain");
  const std::string plain = (output_.path() / "plain").string();
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // The folder "plain" exists but is no device, yet a wrong type or a lacking query is what gets
  // reported for it: the arguments are judged before the folder.
  const Case cases[] = {
      {{"--device", missing, "Help", "x"}, "is no device folder"},
      {{"--device", plain, "Help", "x"}, "is no device folder"},
      {{"--device", plain, "Files", "x"}, "no type \"Files\""},
      {{"--device", plain, "Help"}, "give a TYPE and a QUERY"},
      {{"--device"}, "--device needs a folder"},
      {{"--verbose", "Help", "x"}, "unknown option --verbose"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const Finished run = Run(c.arguments, false);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // Only the text up to the first line break is searched, so the message has to be on the first
    // line. Without a line break, the whole text is taken.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')).find(c.message) != std::string::npos, true)
        << run.err;
  }
  // Help needs no device, succeeds and goes to standard output, unlike the usage errors above.
  const Finished help = Run({"--help"}, false);
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: kovra-search"), std::string::npos);
}

TEST_F(KovraSearchTest, TakesTheOptionsFromTheDeviceAndWritesNothing) {
  WriteFile(u"\\notes.txt");
  WriteFile(u"\\notes.doc");
  EXPECT_EQ(Run({"File Name", "notes"}).out,
            "notes.doc\tWord  3\\15\\2008 9:05  0 byte  \\notes.doc\n");

  SearchOptions options{};
  // Starting from the defaults leaves fileAllFiles as the one setting that differs from the run
  // above, in which notes.txt was not listed.
  ApplyDefaultOptions(options);
  options.fileAllFiles = 1;
  const OptionsImage image = EncodeOptions(options);
  const std::u16string optionsPath = u"\\Program Files\\Kovra Find\\option.dat";
  device_.WriteFile(optionsPath, std::string(image.begin(), image.end()));

  const Finished run = Run({"File Name", "notes.t"});
  EXPECT_EQ(run.out, "notes.txt\ttxt  3\\15\\2008 9:05  0 byte  \\notes.txt\n");
  // "All Files" switches the other kinds off in memory only: the file stays as it was.
  EXPECT_EQ(device_.ReadFile(optionsPath), std::string(image.begin(), image.end()));
}

TEST_F(KovraSearchTest, FindsCallsOnlyOnADeviceWithAPhoneLine) {
  calls::CallRecord call = testing::MakeCall(FileTimeFromUnixSeconds(kWritten), kCallIncoming,
                                             u"+49 30 555-0123", u"Ann Lee");
  // 61 seconds after the start: the row shows 9:5:0 to 9:6:1, its numbers without leading zeros.
  call.endTime = FileTimeFromUnixSeconds(kWritten + 61);
  testing::AddCalls(device_.folder(), {call});

  // The query's digits run across the plus sign, the spaces and the hyphen of +49 30 555-0123, so
  // the number must be matched without its punctuation.
  const Finished found = Run({"Phone Call", "4930555"});
  EXPECT_EQ(found.status, 0) << found.err;
  EXPECT_EQ(found.out, "Ann Lee\t+49 30 555-0123  3/15 9:5:0 to 3/15 9:6:1  \n");

  // The device now names a modem as its line. The call is still in the store, so the refusal comes
  // from the missing phone line and not from an empty log.
  std::ofstream(device_.folder() / "device.toml") << "[[line]]\nname = 'Modem Line'\n";
  for (const char* type : {"Phone Call", "SMS"}) {
    SCOPED_TRACE(type);
    const Finished refused = Run({type, "ann"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("needs a phone line, and this device has none"), std::string::npos)
        << refused.err;
  }
}

// Regression: a search waited 10 s for a store another program held and then said nothing.
TEST_F(KovraSearchTest, NamesAStoreAnotherProgramHolds) {
  testing::AddCalls(device_.folder(), {testing::MakeCall(FileTimeFromUnixSeconds(kWritten),
                                                         kCallIncoming, u"555-0123", u"Ann")});
  const std::filesystem::path store = device_.storesFolder() / "calllog.db";
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(store.c_str(), &other), SQLITE_OK);
  // The lock must last for the whole search. Run returns only after the program has ended, so
  // closing the connection after it is late enough.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

  const Finished run = Run({"Phone Call", "Ann"});
  sqlite3_close(other);
  // A store left out gives status 1, as a search without rows does; the message on standard error
  // tells the two apart.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "kovra-search: " + store.string() +
                         " is busy (another program holds it); its items were not searched\n");
}

// Regression: a store that was there but could not be read gave no rows and no word.
TEST_F(KovraSearchTest, NamesAStoreItCannotRead) {
  const std::filesystem::path store = device_.storesFolder() / "calllog.db";
  // No call was added in this test, so nothing here has made the stores folder yet.
  std::filesystem::create_directories(store.parent_path());
  // The text lacks the header that SQLite expects at the start of a file, so SQLite answers "file
  // is not a database", the reason quoted in the message.
  std::ofstream(store) << "not a database, but a note that landed in the stores folder";

  const Finished run = Run({"Phone Call", "Ann"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "kovra-search: " + store.string() +
                         " cannot be read (file is not a database); its items were not searched\n");
}

TEST_F(KovraSearchTest, PrintsNamesThatAreNotUtf8WithTheirOwnBytes) {
  // A lone 0xE9 followed by a dot is not valid UTF-8. The time of this file is not set, so only
  // the first 9 bytes of the row, the name and its tab, are compared.
  device_.WriteHostFile("caf\xe9.doc", "");
  EXPECT_EQ(Run({"File Name", "caf"}).out.substr(0, 9), "caf\xe9.doc\t");
  // The same bytes given back as the query find the name.
  EXPECT_EQ(Run({"File Name", "caf\xe9"}).out.substr(0, 9), "caf\xe9.doc\t");
}

}  // namespace
}  // namespace kovra
