#pragma once
#include "forms/TfrmBaseDialog.h"

class QLabel;
class QLineEdit;
class TEditBox;

// The web service's connection settings: the address (scheme and host) and
// the port. TMobile::ShowMobileSettig fills and reads it; the dialog confirms
// only an address and port the service can be reached at.
class TfrmMobileSetting : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmMobileSetting(QWidget* parent = nullptr);

  QLabel* pnlHeader;
  QLabel* lblIP;
  QLineEdit* edIP;
  QLabel* lblPort;
  TEditBox* edPort;  // an integer box, at most 10 characters

  // The service's base URL from an address and a port: the address is
  // "http://" or "https://" and a host, with or without a trailing "/" (no
  // port, path or query of its own), the port a number 1-65535. False with
  // the Persian reason; portAtFault tells which box it concerns.
  static bool ServerUrl(const QString& address, const QString& port, QString* url, QString* error,
                        bool* portAtFault = nullptr);

  static inline const QString kMsgEmpty = QStringLiteral("آدرس سرور و مسیر API خالی است!");
  static inline const QString kMsgBadAddress =
      QStringLiteral("آدرس سرور معتبر نیست؛ آن را مانند http://192.168.1.10 یا https://reports.example.com وارد نمایید");
  static inline const QString kMsgBadPort = QStringLiteral("پورت باید عددی از 1 تا 65535 باشد");

 public slots:
  // Confirms only a usable address and port; otherwise says why and keeps
  // what was typed.
  void btnOKClick() override;
};

// The dialog while TMobile::ShowMobileSettig runs.
extern TfrmMobileSetting* frmMobileSetting;
