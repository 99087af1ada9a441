#pragma once
#include "forms/TfrmBaseDialog.h"

class QIcon;
class QLabel;
class QListWidget;

// The numbered error list of a failed submission, the server's or the program's.
class TfrmMovadianErrors : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmMovadianErrors(QWidget* parent = nullptr);

  QLabel* lblHeader;
  QListWidget* lstErrors;

  // Fills the list from the stored error text.
  void SetErrors(const QString& error, bool isServerError);
  // The lines shown for an error text: each piece numbered, an empty line after it.
  static QStringList Lines(const QString& error);
  // The red cross beside each numbered line.
  static QIcon ErrorMark();
};
