/*
 * Shows a message and the call log in two top-level windows, each built on first use and refilled
 * on later calls. A window deletes itself when closed, which turns the viewer's QPointer null and
 * makes the next call build a new one. The inner widgets are not kept as members but found again
 * by object name, so the names set while building and those looked up while filling must stay the
 * same. Filling comes before raising, so the window comes forward with its new content.
 */
#include "platform/ui/viewers.h"

#include <QDateTime>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/file_time.h"
#include "platform/call_log.h"
#include "platform/ui/qt_ui.h"

namespace kovra {
namespace {

constexpr int kViewerWidth = 320;
constexpr int kViewerHeight = 360;
// A log longer than this is listed up to here: the viewer is for looking, not for archives.
constexpr std::uint32_t kMostCallsListed = 5000;

QString LocalTimeText(FileTime universal) {
  return QDateTime::fromSecsSinceEpoch(UnixSecondsFromFileTime(universal))
      .toLocalTime()
      .toString(QStringLiteral("M/d/yyyy H:mm"));
}

QString TextOf(const char16_t* text) {
  return text == nullptr ? QString() : QString::fromUtf16(text);
}

// A direction outside the three known values leaves the cell empty.
QString DirectionText(std::uint32_t direction) {
  switch (direction) {
    case kCallMissed:
      return QStringLiteral("Missed");
    case kCallIncoming:
      return QStringLiteral("Incoming");
    case kCallOutgoing:
      return QStringLiteral("Outgoing");
    default:
      return QString();
  }
}

void Raise(QWidget* window) {
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace

// The window has no parent widget to delete it, so the viewer does. If the user has closed it
// already, the pointer is null and the delete does nothing.
QtMessageViewer::~QtMessageViewer() {
  delete window_;
}

void QtMessageViewer::ShowMessage(const DisplayedMessage& message) {
  if (window_ == nullptr) {
    window_ = new QWidget;
    window_->setAttribute(Qt::WA_DeleteOnClose);
    window_->setObjectName(QStringLiteral("messageViewer"));
    window_->setWindowTitle(QStringLiteral("Messaging"));
    window_->resize(kViewerWidth, kViewerHeight);
    auto* column = new QVBoxLayout(window_);
    auto* fields = new QFormLayout;
    // Each name serves twice: as the object name by which the label is found when filling, and as
    // the key that picks the caption. It is a char pointer, so it is wrapped in std::string to
    // compare the text and not the address.
    for (const char* name : {"subject", "from", "received"}) {
      auto* value = new QLabel(window_);
      value->setObjectName(QString::fromLatin1(name));
      value->setTextInteractionFlags(Qt::TextSelectableByMouse);
      value->setWordWrap(true);
      fields->addRow(QString::fromLatin1(name == std::string("subject") ? "Subject:"
                                         : name == std::string("from")  ? "From:"
                                                                        : "Received:"),
                     value);
    }
    column->addLayout(fields);
    auto* text = new QPlainTextEdit(window_);
    text->setObjectName(QStringLiteral("rawText"));
    text->setReadOnly(true);
    // The stretch factor gives the text the height that the fields leave over.
    column->addWidget(text, 1);
  }
  QString from = QString::fromStdU16String(message.senderName);
  if (!message.senderAddress.empty()) {
    // The name "Ann" with the address "ann" gives "Ann <ann>". Without a name the text starts with
    // a space, which trimmed() removes below.
    from += QStringLiteral(" <%1>").arg(QString::fromStdU16String(message.senderAddress));
  }
  window_->findChild<QLabel*>(QStringLiteral("subject"))
      ->setText(QString::fromStdU16String(message.subject));
  window_->findChild<QLabel*>(QStringLiteral("from"))->setText(from.trimmed());
  window_->findChild<QLabel*>(QStringLiteral("received"))
      ->setText(message.hasDeliveryTime ? LocalTimeText(message.deliveryTime) : QString());
  // The raw bytes are passed with their length, as they need not end in a zero. Bytes that are not
  // valid UTF-8 show as replacement characters.
  window_->findChild<QPlainTextEdit*>(QStringLiteral("rawText"))
      ->setPlainText(QString::fromUtf8(reinterpret_cast<const char*>(message.rawText.data()),
                                       static_cast<qsizetype>(message.rawText.size())));
  Raise(window_);
}

CallLogViewer::~CallLogViewer() {
  delete window_;
}

void CallLogViewer::Open() {
  if (window_ == nullptr) {
    window_ = new QWidget;
    window_->setAttribute(Qt::WA_DeleteOnClose);
    window_->setObjectName(QStringLiteral("callLogViewer"));
    window_->setWindowTitle(QStringLiteral("Call Log"));
    window_->resize(kViewerWidth, kViewerHeight);
    auto* column = new QVBoxLayout(window_);
    auto* list = new QTreeWidget(window_);
    list->setObjectName(QStringLiteral("calls"));
    list->setRootIsDecorated(false);
    list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Number"), QStringLiteral("Call"),
                           QStringLiteral("Time")});
    column->addWidget(list);
    // Registered once for each window built, not at each opening, so reusing the window adds no
    // second entry.
    ui_.RegisterShellWindow(window_, kCallLogWindowClass);
  }
  auto* list = window_->findChild<QTreeWidget*>(QStringLiteral("calls"));
  // Cleared before the log is opened, so a log that cannot be opened shows an empty list and not
  // old rows.
  list->clear();
  if (std::unique_ptr<OpenCallLog> log = CallLog().Open()) {
    // Positions 0 to 4999 at most; a failed seek or read ends the list earlier and keeps the rows
    // gathered so far.
    for (std::uint32_t position = 0; position < kMostCallsListed; ++position) {
      // A fresh zeroed entry for each call keeps the previous call's values out of this row; its
      // size has to be set again each time before reading.
      CallLogEntry entry{};
      entry.size = sizeof entry;
      if (!log->SeekFromBeginning(position) || !log->Read(entry))
        break;
      list->addTopLevelItem(
          new QTreeWidgetItem({TextOf(entry.name), TextOf(entry.number),
                               DirectionText(entry.direction), LocalTimeText(entry.startTime)}));
    }
  }
  Raise(window_);
}

}  // namespace kovra
