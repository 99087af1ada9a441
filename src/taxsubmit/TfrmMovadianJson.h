#pragma once
#include <QFont>

#include "forms/TfrmBaseDialog.h"

class QLabel;
class QPlainTextEdit;

// The preview of a record's tax JSON: a scrollable, left-to-right, monospace
// text indented by its structure; or, for a record the checks refuse, its
// messages right to left.
class TfrmMovadianJson : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmMovadianJson(QWidget* parent = nullptr);

  QLabel* lblHeader;
  QPlainTextEdit* memJson;

  // The monospaced font of the JSON: "DejaVu Sans Mono" (Debian's
  // fonts-dejavu-core), else the system's fixed font.
  static constexpr const char* kMonoFamily = "DejaVu Sans Mono";
  static QFont MonoFont(int pixels);

  void SetJson(const QString& json);
  void SetMessages(const QString& messages);

  // The JSON text with one member or element a line, indented two blanks a
  // level; strings (and what is not JSON, such as the library's placeholders)
  // are kept as they are.
  static QString Pretty(const QString& json);
};
