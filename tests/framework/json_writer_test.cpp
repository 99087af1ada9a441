// The ordered JSON writer: members in the order written, strings escaped in
// both modes (plain ASCII with "\u" and surrogate pairs), numbers from exact
// text, and calls out of place refused.
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "core/Exceptions.h"
#include "core/Money.h"
#include "core/TJsonWriter.h"

TEST(JsonWriter, MembersKeepTheirOrderAndValuesTheirKinds) {
  TJsonWriter w;
  w.BeginObject()
      .Member("z", "last letter first")
      .Member("a", 1)
      .Member("big", qint64(9007199254740993LL))  // beyond a double's exact range
      .Member("amount", Money::parse("-1234567890123.4500"))
      .Member("zero", Money())
      .MemberNumber("qty", "12.125")
      .Member("yes", true)
      .MemberNull("none")
      .Key("list")
      .BeginArray()
      .Value(1)
      .BeginObject()
      .EndObject()
      .BeginArray()
      .EndArray()
      .Value("x")
      .EndArray()
      .EndObject();
  ASSERT_TRUE(w.Complete());
  EXPECT_EQ(w.Text(),
            R"({"z":"last letter first","a":1,"big":9007199254740993,"amount":-1234567890123.45,"zero":0,)"
            R"("qty":12.125,"yes":true,"none":null,"list":[1,{},[],"x"]})");
  EXPECT_FALSE(QJsonDocument::fromJson(w.ToUtf8()).isNull());
}

TEST(JsonWriter, StringsAreEscapedInBothModes) {
  struct Case {
    const char* name;
    QString text;
    const char* utf8;   // the quoted literal in the plain mode
    const char* ascii;  // in the "\u" mode
  } cases[] = {
      {"quote and backslash", QStringLiteral("a\"b\\c/d"), R"("a\"b\\c/d")", R"("a\"b\\c/d")"},
      {"control characters", QStringLiteral("1\n2\r3\t4\b5\f6") + QChar(0x01) + QChar(0x1F),
       R"("1\n2\r3\t4\b5\f6\u0001\u001f")", R"("1\n2\r3\t4\b5\f6\u0001\u001f")"},
      {"Persian", QStringLiteral("علی"), "\"علی\"", R"("\u0639\u0644\u06cc")"},
      {"U+007F stays, U+0080 does not", QString(QChar(0x7F)) + QChar(0x80), "\"\x7f\xc2\x80\"", "\"\x7f\\u0080\""},
      {"beyond U+FFFF as a surrogate pair", QString::fromUcs4(U"\U0001F600"), "\"\xf0\x9f\x98\x80\"",
       R"("\ud83d\ude00")"},
      {"a lone surrogate", QString(QChar(0xD800)) + QLatin1Char('x'), "\"\xef\xbf\xbdx\"", R"("\ufffdx")"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TJsonWriter::Quote(c.text, TJsonWriter::jeUtf8).toUtf8(), QByteArray(c.utf8)) << c.name;
    const QByteArray ascii = TJsonWriter::Quote(c.text, TJsonWriter::jeAscii).toUtf8();
    EXPECT_EQ(ascii, QByteArray(c.ascii)) << c.name;
    EXPECT_TRUE(std::all_of(ascii.begin(), ascii.end(), [](char ch) { return (static_cast<unsigned char>(ch) & 0x80) == 0; }))
        << c.name;
  }
  // a reader gets the text back from the ASCII form
  TJsonWriter w(TJsonWriter::jeAscii);
  const QString text = QStringLiteral("سلام \"دنیا\"\n") + QString::fromUcs4(U"\U0001F600");
  w.BeginObject().Member("t", text).Member(QStringLiteral("نام"), 1).EndObject();
  const QJsonObject o = QJsonDocument::fromJson(w.ToUtf8()).object();
  EXPECT_EQ(o.value("t").toString(), text);
  EXPECT_EQ(o.value(QStringLiteral("نام")).toInt(), 1);
}

TEST(JsonWriter, NumbersComeOnlyFromNumberText) {
  for (const char* ok : {"0", "-0", "12", "-12.50", "1e3", "2.5E-7", "0.001", "10", "-9e+12", "1.0e0"}) {
    TJsonWriter w;
    EXPECT_NO_THROW(w.Number(ok)) << ok;
    EXPECT_EQ(w.Text(), QString::fromLatin1(ok));
  }
  for (const char* bad : {"", "01", "1.", ".5", "1,5", "NaN", "1e", "+1", "12abc", "1 2", "-", "00", "-01", "1e+",
                          "1.5.5", "1e5.5", "1.e5", "--1", "\u06F1\u06F2"}) {
    TJsonWriter w;
    EXPECT_THROW(w.Number(bad), EConvertError) << bad;
  }
}

TEST(JsonWriter, CallsOutOfPlaceAreRefused) {
  auto misuse = [](const std::function<void(TJsonWriter&)>& f) {
    TJsonWriter w;
    try {
      f(w);
    } catch (const Exception&) {
      return true;
    }
    return false;
  };
  EXPECT_TRUE(misuse([](TJsonWriter& w) { w.BeginObject().Value(1); }));         // a value without a name
  EXPECT_TRUE(misuse([](TJsonWriter& w) { w.BeginArray().Key("a"); }));          // a name in an array
  EXPECT_TRUE(misuse([](TJsonWriter& w) { w.Key("a"); }));                       // a name outside an object
  EXPECT_TRUE(misuse([](TJsonWriter& w) { w.BeginObject().EndArray(); }));       // an end that does not match
  EXPECT_TRUE(misuse([](TJsonWriter& w) { w.BeginObject().Key("a").EndObject(); }));  // a name without a value
  EXPECT_TRUE(misuse([](TJsonWriter& w) { w.BeginObject().Key("a").Key("b"); }));
  EXPECT_TRUE(misuse([](TJsonWriter& w) { w.Value(1).Value(2); }));             // two documents
  TJsonWriter open;
  open.BeginObject().Member("a", 1);
  EXPECT_FALSE(open.Complete());
  // placeholders a later step replaces are written as they are
  TJsonWriter raw;
  raw.BeginObject().Key("indatim").Raw("fdate_").EndObject();
  EXPECT_EQ(raw.Text(), R"({"indatim":fdate_})");
}
