/*
 * Shows either a record's JSON, laid out for reading, or the messages that keep the record from
 * being sent. Both views share one header label and one read-only text box: SetJson runs the text
 * through Pretty and shows it left to right in MonoFont, while SetMessages shows its text
 * unchanged, right to left. Each of the two sets header, direction, font and text anew, so either
 * may follow the other on the same window.
 */
#include "TfrmMovadianJson.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

#include "forms/FormStyle.h"

TfrmMovadianJson::TfrmMovadianJson(QWidget* parent) : TfrmBaseDialog(parent) {
  setObjectName(QStringLiteral("frmMovadianJson"));
  setWindowTitle(QStringLiteral("نمایش جیسون"));
  lblHeader = new QLabel(pnlMain);
  lblHeader->setObjectName(QStringLiteral("lblHeader"));
  lblHeader->setWordWrap(true);
  lblHeader->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 14, true));
  Body()->addWidget(lblHeader);
  memJson = new QPlainTextEdit(pnlMain);
  memJson->setObjectName(QStringLiteral("memJson"));
  memJson->setReadOnly(true);
  memJson->setLineWrapMode(QPlainTextEdit::NoWrap);
  memJson->setMinimumSize(760, 520);
  FormStyle::setBackground(memJson, Qt::white);
  Body()->addWidget(memJson, 1);
  btnCancel->hide();
  btnOK->setText(QStringLiteral("بستن"));
}

void TfrmMovadianJson::SetJson(const QString& json) {
  lblHeader->setText(QStringLiteral("صورت حساب به این شکل به سامانه مودیان فرستاده می شود؛ شماره مالیاتی (taxid)، "
                                    "سریال (inno) و زمان صدور (indatim) را کتابخانه مالیاتی هنگام ارسال پر می کند"));
  // every line left to right, a Persian goods name included
  memJson->setLayoutDirection(Qt::LeftToRight);
  // AlignAbsolute makes left mean the left edge; without it Qt swaps left and right in a
  // right-to-left layout.
  QTextOption ltr(Qt::AlignLeft | Qt::AlignAbsolute);
  ltr.setTextDirection(Qt::LeftToRight);
  memJson->document()->setDefaultTextOption(ltr);
  memJson->setFont(MonoFont(14));
  memJson->setPlainText(Pretty(json));
}

void TfrmMovadianJson::SetMessages(const QString& messages) {
  lblHeader->setText(QStringLiteral("این صورت حساب با این ایرادها ارسال نمی شود :"));
  memJson->setLayoutDirection(Qt::RightToLeft);
  // Absolute again: with a right-to-left direction a plain AlignRight would be mirrored to the
  // left edge.
  QTextOption rtl(Qt::AlignRight | Qt::AlignAbsolute);
  rtl.setTextDirection(Qt::RightToLeft);
  memJson->document()->setDefaultTextOption(rtl);
  memJson->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 15));
  memJson->setPlainText(messages);
}

QFont TfrmMovadianJson::MonoFont(int pixels) {
  // the set-up installs it; the system's fixed font is not monospaced everywhere
  QFont mono = QFontDatabase::hasFamily(QString::fromLatin1(kMonoFamily)) ? QFont(QString::fromLatin1(kMonoFamily))
                                                                          : QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // The hint and the fixed pitch guide Qt's font matching when the named family cannot be used.
  mono.setStyleHint(QFont::Monospace);
  mono.setFixedPitch(true);
  mono.setPixelSize(pixels);
  return mono;
}

// One pass over the characters, without parsing, so malformed text still gives output. For
// {"a":[1,2]} the lines are: {, then "a": [ indented by two, 1, and 2 indented by four, ] by two,
// and } at the margin.
QString TfrmMovadianJson::Pretty(const QString& json) {
  QString out;
  int level = 0;
  bool inString = false, escaped = false;
  auto newline = [&] { out += QLatin1Char('\n') + QString(level * 2, QLatin1Char(' ')); };
  for (int i = 0; i < json.size(); ++i) {
    const QChar c = json[i];
    if (inString) {
      out += c;
      // The escape is tested first, so in "a\"b" the inner quote does not end the string, and a
      // doubled backslash uses itself up before a closing quote.
      if (escaped) escaped = false;
      else if (c == QLatin1Char('\\')) escaped = true;
      else if (c == QLatin1Char('"')) inString = false;
      continue;
    }
    switch (c.unicode()) {
      case '"':
        inString = true;
        out += c;
        break;
      case '{':
      case '[': {
        // an empty object or array stays on its line
        int j = i + 1;
        while (j < json.size() && json[j].isSpace()) ++j;
        const QChar close = c == QLatin1Char('{') ? QLatin1Char('}') : QLatin1Char(']');
        if (j < json.size() && json[j] == close) {
          out += c;
          out += close;
          // Continues after the closing bracket, which therefore never reaches its own case below;
          // level was not raised for it either.
          i = j;
          break;
        }
        out += c;
        ++level;
        newline();
        break;
      }
      case '}':
      case ']':
        // A closing bracket too many leaves the level at 0, as a negative one would give a
        // negative indent.
        level = qMax(0, level - 1);
        newline();
        out += c;
        break;
      case ',':
        out += c;
        newline();
        break;
      case ':':
        out += QStringLiteral(": ");
        break;
      default:
        // Blanks and line breaks outside strings are dropped, so text that came already indented
        // is not spaced twice.
        if (!c.isSpace()) out += c;
    }
  }
  return out;
}
