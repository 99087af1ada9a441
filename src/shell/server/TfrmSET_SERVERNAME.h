#pragma once
#include "forms/TfrmBaseDialog.h"

class QLabel;
class TEditBox;

// The server's IPv4 address, one box per byte, left to right as written. A
// stored address takes effect at the next start: storing ends the program.
class TfrmSET_SERVERNAME : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmSET_SERVERNAME(QWidget* parent = nullptr);

  TEditBox* Edit1;
  TEditBox* Edit2;
  TEditBox* Edit3;
  TEditBox* Edit4;
  QLabel* lbAlarm;

  // The four trimmed boxes joined with dots.
  QString JoinedAddress() const;
  // The stored address into the boxes (0 where a byte did not pass).
  void LoadAddress();

 public slots:
  // Checks the address, its reachability, then stores it and ends the program.
  // A badly formed segment raises EConvertError to the application-wide handler.
  void btnOKClick() override;

 protected:
  void FormShow() override;

 private:
  void store(const QString& address);
};
