#pragma once
#include <QString>

#include "forms/TfrmBaseTolvane.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The company's key pair and certificate signing request for the tax
// authority's taxpayer system: three text files in a folder the user picks
// ("PrivateKey_", "PublicKey_" and "CSR_" + the Latin name without blanks +
// ".txt"). The private key file is what the tax settings take later.
class TfrmMovaidanCSR : public TfrmBaseTolvane {
  Q_OBJECT
 public:
  explicit TfrmMovaidanCSR(QWidget* parent = nullptr);

  QLabel* lblTitle;
  QLabel* lblNote;
  QLineEdit* edtShenase;    // national id or national code
  QLineEdit* edtNameFarsi;
  QLineEdit* edtNameLatin;
  QLineEdit* edtEmail;
  QPushButton* dxButton1;   // make the files
  QPushButton* dxButton2;   // look the name up

  // Checks the inputs in order; the first failure shows its message and takes
  // the focus to its box. Trims the Latin name in its box.
  bool CheckInputs();

  // Makes the keys and the request and writes the three files into Folder
  // (ending in "/"), after the user agreed to replace each one there. True
  // only when all three were written; otherwise the folder is as it was.
  bool GenerateKeys(const QString& Folder, const QString& NameLatin, const QString& NameFarsi, const QString& Email,
                    const QString& Shenase);

  // The three file names of a Latin name, private, public, request.
  static QStringList FileNames(const QString& NameLatin);

 public slots:
  void dxButton1Click();
  void dxButton2Click();
};
