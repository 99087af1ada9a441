/*
 * Carries four values between the settings file, memory and the tax library. Load reads them, Save
 * writes them back under the same keys, and Apply hands over what the object holds without
 * touching the file. Load and Save both turn to the default secret store when given null, and both
 * pass the same context string along with the PIN.
 */
#include "TTaxLibrarySettings.h"

#include <QSettings>

#include "TMoavdianSEND.h"
#include "core/AppPaths.h"
#include "core/TSecretStore.h"

namespace {
const char* const kContext = "taxtoken";
QString key(const char* name) { return QStringLiteral("Moavdian/") + QString::fromLatin1(name); }
}  // namespace

TTaxLibrarySettings TTaxLibrarySettings::Load(TSecretStore* secrets) {
  TSecretStore& store = secrets ? *secrets : TSecretStore::Default();
  QSettings ini(AppPaths::settingsIniPath(), QSettings::IniFormat);
  TTaxLibrarySettings s;
  s.ApiAddress = ini.value(key("ApiAddress")).toString().trimmed();
  s.CAFile = ini.value(key("CAFile")).toString().trimmed();
  s.TokenModule = ini.value(key("TokenModule")).toString().trimmed();
  const TSecretStore::TSecret pin = store.Reveal(ini.value(key("TokenPIN")).toString(), QString::fromLatin1(kContext));
  // a PIN this computer cannot read counts as none: the token asks again
  s.TokenPIN = pin.Usable() ? pin.Value : QString();
  return s;
}

void TTaxLibrarySettings::Save(TSecretStore* secrets) const {
  TSecretStore& store = secrets ? *secrets : TSecretStore::Default();
  QSettings ini(AppPaths::settingsIniPath(), QSettings::IniFormat);
  ini.setValue(key("ApiAddress"), ApiAddress.trimmed());
  ini.setValue(key("CAFile"), CAFile.trimmed());
  ini.setValue(key("TokenModule"), TokenModule.trimmed());
  ini.setValue(key("TokenPIN"), store.Protect(TokenPIN, QString::fromLatin1(kContext)));
  ini.sync();
}

bool TTaxLibrarySettings::Apply() const {
  bool ok = true;
  // The call stands before "&& ok", so an earlier refusal does not cut the later calls short: with
  // ca_file refused, token_module and token_pin are still handed over and the result is false.
  ok = TMoavdianSEND::SetOption(QStringLiteral("base_url"), ApiAddress) && ok;
  ok = TMoavdianSEND::SetOption(QStringLiteral("ca_file"), CAFile) && ok;
  ok = TMoavdianSEND::SetOption(QStringLiteral("token_module"), TokenModule) && ok;
  ok = TMoavdianSEND::SetOption(QStringLiteral("token_pin"), TokenPIN) && ok;
  return ok;
}
