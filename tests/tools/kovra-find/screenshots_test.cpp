// kovra-find-screenshots: every page and every window a hit opens in every shape at 1x and 2x,
// beside a running Kovra Find, and a loud failure when it cannot write.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <QImage>
#include <QProcess>
#include <QTest>

#include "platform/pim/pim_store_writer.h"
#include "resources/resource_ids.h"
#include "tests/support/temp_device.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui_fixture.h"

namespace kovra {
namespace {

struct Finished {
  int status;
  QString err;
};

// Runs the tool while this process's event loop keeps answering.
Finished RunScreenshots(const std::filesystem::path& device, const std::filesystem::path& out) {
  QProcess tool;
  tool.start(KOVRA_SCREENSHOTS_PROGRAM, {QString::fromStdString(device.string()),
                                         QString::fromStdString(out.string()), "Windows"});
  EXPECT_TRUE(tool.waitForStarted());
  while (tool.state() != QProcess::NotRunning)
    QTest::qWait(20);
  return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardError())};
}

// The tool used to report success and write nothing while Kovra Find ran for the same user: it
// found the running instance and stood aside.
TEST(ScreenshotsTest, PicturesEveryPageInEveryShapeBesideARunningKovraFind) {
  testing::TempDevice device;
  device.MakeFolder(u"\\Program Files\\Kovra Find");  // where the program keeps option.dat
  {
    std::string error;
    auto writer = pim::PimStoreWriter::Open(pim::PimDatabasePath(device.folder()), error);
    ASSERT_NE(writer, nullptr) << error;
    pim::PimItemValues contact(kPimFolderContacts);
    contact.SetText(PimProperty::kFirstName, u"Eve");
    ASSERT_TRUE(writer->Add(contact, error)) << error;
  }
  testing::TempDir out;
  testing::UiFixture screen;
  testing::RecordingPage running;  // a page titled "Kovra Find": the running instance
  Finished finished{};
  testing::RunPage(MAIN_PAGE_PORTRAIT, running,
                   [&](Page&) { finished = RunScreenshots(device.folder(), out.path()); });
  EXPECT_EQ(finished.status, 0) << finished.err.toStdString();
  // Regression: the run left an option.dat in a device that had none.
  EXPECT_FALSE(
      std::filesystem::exists(device.HostPath(u"\\Program Files\\Kovra Find\\option.dat")));
  // The windows of the kinds of hit the device has (a contact) and the call log, which opens
  // empty too; the main page and those windows under the second style as well.
  const char* pages[] = {
      "main-page",           "file-options",    "sms-options",     "tasks-options",
      "appointment-options", "contact-options", "email-options",   "call-options",
      "reset-confirmation",  "about",           "contact",         "call-log",
      "main-page-windows",   "contact-windows", "call-log-windows"};
  struct Shape {
    const char* name;
    QSize size;
  };
  for (const char* page : pages) {
    for (const Shape& shape : {Shape{"square", {240, 240}}, Shape{"portrait", {240, 320}},
                               Shape{"landscape", {320, 240}}}) {
      for (int zoom : {1, 2}) {
        std::string name = std::string(page) + "-" + shape.name + (zoom == 2 ? "@2x" : "");
        const std::string_view styled(page);
        if (styled.ends_with("-windows")) {
          name = std::string(styled.substr(0, styled.size() - 8)) + "-" + shape.name + "-windows" +
                 (zoom == 2 ? "@2x" : "");
        }
        SCOPED_TRACE(name);
        QImage picture(QString::fromStdString((out.path() / (name + ".png")).string()));
        EXPECT_EQ(picture.size(), shape.size * zoom);
      }
    }
  }
}

TEST(ScreenshotsTest, FailsLoudlyWhenItCannotWrite) {
  testing::TempDevice device;
  testing::TempDir out;
  std::ofstream(out.path() / "file") << "not a folder";
  Finished finished = RunScreenshots(device.folder(), out.path() / "file" / "pictures");
  EXPECT_EQ(finished.status, 1);
  EXPECT_TRUE(finished.err.contains("kovra-find-screenshots: ")) << finished.err.toStdString();
}

// Regression: a run on a folder that is no device, or on a missing one, pictured a device of
// defaults there and exited 0.
TEST(ScreenshotsTest, RefusesAFolderThatIsNoDevice) {
  testing::TempDir place;
  const std::filesystem::path plain = place.path() / "plain";
  std::filesystem::create_directory(plain);
  for (const std::filesystem::path& folder : {plain, place.path() / "missing"}) {
    SCOPED_TRACE(folder.string());
    testing::TempDir out;
    const Finished finished = RunScreenshots(folder, out.path());
    EXPECT_EQ(finished.status, 1);
    EXPECT_TRUE(finished.err.contains("is no device folder")) << finished.err.toStdString();
    EXPECT_TRUE(std::filesystem::is_empty(out.path()));
  }
  EXPECT_TRUE(std::filesystem::is_empty(plain));
  EXPECT_FALSE(std::filesystem::exists(place.path() / "missing"));
}

}  // namespace
}  // namespace kovra
