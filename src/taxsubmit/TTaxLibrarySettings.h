#pragma once
#include <QString>

class TSecretStore;

// This computer's settings of the tax library, kept in the settings file
// ("TolvaneSetting.ini", section "Moavdian"): the API address, the file of
// trusted authorities, the token's PKCS#11 module and its PIN. The PIN is
// stored through the secret store, never in the clear.
struct TTaxLibrarySettings {
  QString ApiAddress;   // "https://host:port"; empty: the library's default
  QString CAFile;       // empty: the system's authorities
  QString TokenModule;  // path of the token's PKCS#11 module
  QString TokenPIN;     // clear text in memory only

  static TTaxLibrarySettings Load(TSecretStore* secrets = nullptr);
  void Save(TSecretStore* secrets = nullptr) const;
  // Hands every setting to the library (tax_set_option); false when the
  // library refused one (the others are set all the same).
  bool Apply() const;
};
