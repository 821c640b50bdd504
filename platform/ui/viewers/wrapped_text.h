#pragma once
// A read-only text that wraps to the width it is given, between words where it can and inside
// a word that is wider than the line (a long address, a URL), and asks for the height its
// lines take: nothing of it is ever cut at the side.

#include <QString>
#include <QWidget>

namespace kovra {

class WrappedText final : public QWidget {
 public:
  explicit WrappedText(QWidget* parent = nullptr);

  void SetText(const QString& text);
  const QString& Text() const { return text_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QString text_;
};

}  // namespace kovra
