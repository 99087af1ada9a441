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

  // The service's base URL from an address and a port: the address is a host,
  // with "http://" or "https://" before it or neither (then "http://"), with
  // or without a trailing "/" (no port, path or query of its own), the port a
  // number 1-65535. False with the Persian reason; portAtFault tells which box
  // it concerns.
  static bool ServerUrl(const QString& address, const QString& port, QString* url, QString* error,
                        bool* portAtFault = nullptr);
  // Whether something takes a connection at the URL's host and port within
  // the time (the service itself is asked once the settings are stored).
  static bool Answers(const QString& url, int timeoutMs);

  static inline const QString kMsgEmpty = QStringLiteral("آدرس سرور و مسیر API خالی است!");
  static const QString kMsgBadAddress;
  static inline const QString kMsgBadPort = QStringLiteral("پورت باید عددی از 1 تا 65535 باشد");
  // Nothing answers at the URL: asked whether to store it all the same.
  static QString MsgNoAnswer(const QString& url);

  // How long the confirm waits for the server to take the connection.
  static constexpr int kAnswerTimeoutMs = 3000;

 public slots:
  // Confirms only a usable address and port, and one nothing answers at only
  // when the user says so; otherwise says why and keeps what was typed.
  void btnOKClick() override;
};

// The dialog while TMobile::ShowMobileSettig runs.
extern TfrmMobileSetting* frmMobileSetting;
