#pragma once
#include <functional>

#include "forms/TfrmBaseDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

// The company's tax settings: fiscal id, web-service version, the defaults of
// collected invoices, the private key and the certificate request. A stored
// key is never shown again; an empty key box keeps it.
class TfrmMovadianSetting : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmMovadianSetting(QWidget* parent = nullptr);

  QLineEdit* edYekta;
  QComboBox* cmbVerKind;
  QComboBox* cmbOlgoDefault;
  QComboBox* cmbTasviehDefault;
  QPlainTextEdit* memPrivateKey;
  QPlainTextEdit* memCSR;
  QLabel* lblKeyStored;
  QToolButton* btnPasteKey;
  QToolButton* btnFileKey;
  QToolButton* btnPasteCSR;
  QToolButton* btnFileCSR;

  // The letters the fiscal id's column holds.
  static constexpr int kYektaLength = 50;
  // Whether a key is stored already (the key box then may stay empty).
  bool bKeyStored = false;
  // The key the check used and the economic code it returned.
  QString sCheckedKey;
  QString sCodeECO;
  // The key to check when the box is empty; set by the caller, never shown.
  std::function<QString()> StoredKey;

  // The file picker of the file buttons (the desktop's own unless replaced).
  static std::function<QString(QWidget*)> PickTextFile;
  // Fills a box with a file's lines, read as UTF-8; false when unreadable.
  static bool LoadTextFile(const QString& path, QPlainTextEdit* box);
  // Fills a box with the clipboard's text.
  static void PasteInto(QPlainTextEdit* box);

  void SetKeyStored(bool stored);

 public slots:
  // Checks the fiscal id and key at the tax authority; closes only when the
  // check succeeded.
  void btnOKClick() override;

 protected:
  void FormShow() override;
};
