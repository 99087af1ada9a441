#pragma once
#include "forms/TfrmBaseDialog.h"

class QIcon;
class QLabel;
class QListWidget;

// The numbered error list of a failed submission, titled by who wrote it: the
// authority, the program's checks or the program's notes on the send.
class TfrmMovadianErrors : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmMovadianErrors(QWidget* parent = nullptr);

  QLabel* lblHeader;
  QListWidget* lstErrors;

  // Fills the list from the stored error text and its IsServerError (heldBack:
  // what a record held back says, a note of the program).
  void SetErrors(const QString& error, bool isServerError, const QString& heldBack);
  // The lines shown for an error text: each piece (numbered as an error
  // unless not numbered), an empty line after it.
  static QStringList Lines(const QString& error, bool numbered = true);
  // The red cross beside each numbered line.
  static QIcon ErrorMark();
};
