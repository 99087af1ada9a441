// The secret store: values round-trip, the key file is made once with mode
// 0600 (also when two stores race to make it), and anything this key cannot
// decrypt reads as unusable instead of failing.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <thread>

#include <gtest/gtest.h>

#include "core/Exceptions.h"
#include "core/TSecretStore.h"

namespace {
QString flipped(const QString& stored) {
  QByteArray raw = QByteArray::fromBase64(stored.mid(5).toLatin1());
  raw[raw.size() / 2] = char(raw[raw.size() / 2] ^ 0x01);
  return QStringLiteral("enc1:") + QString::fromLatin1(raw.toBase64());
}
}  // namespace

TEST(SecretStore, ValuesRoundTripAndTheKeyFileIsMadeOnceOwnerOnly) {
  QTemporaryDir dir;
  const QString keyFile = dir.path() + "/data/Tolvane/secret.key";
  TSecretStore store(keyFile);
  EXPECT_EQ(store.Reveal("").State, TSecretStore::ssEmpty);
  EXPECT_EQ(store.Protect(""), "");
  EXPECT_FALSE(QFile::exists(keyFile));  // nothing to protect made no key

  const QString plain = QStringLiteral("at-123 توکن ✓");
  const QString a = store.Protect(plain, "websync");
  const QString b = store.Protect(plain, "websync");
  EXPECT_TRUE(a.startsWith("enc1:"));
  EXPECT_NE(a, b);  // a fresh nonce each time
  EXPECT_FALSE(a.contains("at-123"));
  const TSecretStore::TSecret s = store.Reveal(a, "websync");
  EXPECT_EQ(s.State, TSecretStore::ssOk);
  EXPECT_EQ(s.Value, plain);

  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(keyFile).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);
  EXPECT_EQ(QDir(dir.path() + "/data/Tolvane").entryList(QDir::Files), QStringList({"secret.key"}));  // no temporary left

  // a second store over the same file reads the first one's values
  TSecretStore again(keyFile);
  EXPECT_EQ(again.Reveal(b, "websync").Value, plain);
}

TEST(SecretStore, WhatThisKeyCannotDecryptIsUnusable) {
  QTemporaryDir dir;
  TSecretStore store(dir.path() + "/mine.key");
  TSecretStore other(dir.path() + "/theirs.key");
  const QString mine = store.Protect("token", "websync");
  struct Case {
    const char* name;
    QString stored;
    QString context;
  } cases[] = {
      {"another key", other.Protect("token", "websync"), "websync"},
      {"another context", mine, "pin"},
      {"a changed byte", flipped(mine), "websync"},
      {"cut short", mine.left(20), "websync"},
      {"not base64", QStringLiteral("enc1:@@@@"), "websync"},
      {"clear text", QStringLiteral("token"), "websync"},
      {"another version", QStringLiteral("enc2:") + mine.mid(5), "websync"},
  };
  for (const Case& c : cases) {
    const TSecretStore::TSecret s = store.Reveal(c.stored, c.context);
    EXPECT_EQ(s.State, TSecretStore::ssUnusable) << c.name;
    EXPECT_TRUE(s.Value.isEmpty()) << c.name;
  }
  // without a key file nothing can be read, and none is made by reading
  TSecretStore fresh(dir.path() + "/none.key");
  EXPECT_EQ(fresh.Reveal(mine, "websync").State, TSecretStore::ssUnusable);
  EXPECT_FALSE(QFile::exists(dir.path() + "/none.key"));
}

TEST(SecretStore, ADamagedKeyFileIsNeitherUsedNorReplaced) {
  QTemporaryDir dir;
  const QString keyFile = dir.path() + "/secret.key";
  QFile f(keyFile);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("short");
  f.close();
  TSecretStore store(keyFile);
  EXPECT_THROW(store.Protect("x"), Exception);
  EXPECT_EQ(store.Reveal(QStringLiteral("enc1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA")).State, TSecretStore::ssUnusable);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "short");
}

TEST(SecretStore, StoresRacingToMakeTheKeyEndWithOne) {
  for (int round = 0; round < 20; ++round) {
    QTemporaryDir dir;
    const QString keyFile = dir.path() + "/secret.key";
    TSecretStore first(keyFile), second(keyFile);
    QString a, b;
    std::thread t1([&] { a = first.Protect("one"); });
    std::thread t2([&] { b = second.Protect("two"); });
    t1.join();
    t2.join();
    ASSERT_EQ(first.Reveal(b).Value, "two") << round;
    ASSERT_EQ(second.Reveal(a).Value, "one") << round;
  }
}
