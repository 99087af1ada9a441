/*
 * Holds what a comparison chart shows and turns it into text a page script can read. Series are
 * added first and their values put into the returned entry; DataJson then writes labels and series
 * in list order, so value i of a series belongs to label i. The chart also owns its page file,
 * which the destructor removes through DeletePage.
 */
#include "chart/TChart.h"

#include <QFile>
#include <QRandomGenerator>

#include "core/TJsonWriter.h"

std::function<int()> TChart::RandomChannel = [] { return 30 + int(QRandomGenerator::global()->bounded(200)); };

namespace {
struct Pair {
  int bg[3];
  int border[3];
};
const Pair kColors[TChart::kFixedColors] = {
    {{109, 109, 227}, {48, 48, 192}},  {{227, 171, 109}, {192, 115, 48}}, {{174, 227, 109}, {122, 192, 48}},
    {{109, 227, 227}, {48, 192, 192}}, {{227, 109, 183}, {192, 48, 114}}, {{183, 109, 227}, {114, 48, 192}},
    {{119, 217, 163}, {79, 168, 97}},  {{48, 168, 240}, {32, 128, 192}},  {{217, 163, 163}, {176, 80, 80}},
    {{139, 139, 217}, {80, 80, 153}},  {{217, 217, 133}, {160, 160, 80}}, {{108, 217, 193}, {80, 168, 133}},
    {{108, 159, 217}, {64, 117, 168}}, {{217, 135, 158}, {168, 64, 96}},  {{185, 108, 217}, {133, 64, 168}},
    {{108, 217, 198}, {80, 168, 149}}, {{108, 126, 217}, {64, 80, 168}},  {{217, 185, 108}, {168, 128, 64}},
    {{174, 217, 108}, {128, 168, 64}}, {{108, 217, 182}, {80, 168, 117}},
};
QColor randomColor() {
  // Separate declarators run left to right, so a replaced RandomChannel feeds red, green and blue
  // in that order; as constructor arguments the order would be unspecified.
  const int r = TChart::RandomChannel(), g = TChart::RandomChannel(), b = TChart::RandomChannel();
  return QColor(r, g, b);
}
}  // namespace

TChart::TChart(const QString& xField, const QString& xTitle, const QString& yField, const QString& yTitle)
    : FFieldName_ScaleX(xField),
      FFieldName_ScaleY(yField),
      FScales_Y_Title(yTitle),
      FScales_X_Title(xTitle),
      FTooltipTitle(yTitle + QStringLiteral(": ")) {}

TChart::~TChart() { DeletePage(); }

void TChart::DeletePage() {
  // The path is kept after removal, so a second call finds no file and does nothing.
  if (!FHTML_Path.isEmpty() && QFile::exists(FHTML_Path)) QFile::remove(FHTML_Path);
}

QColor TChart::BackgroundColor(int n) {
  // The table has no entry past kFixedColors - 1; AddDataSet tests n before it asks for a pair.
  const Pair& p = kColors[n];
  return QColor(p.bg[0], p.bg[1], p.bg[2]);
}

QColor TChart::BorderColor(int n) {
  const Pair& p = kColors[n];
  return QColor(p.border[0], p.border[1], p.border[2]);
}

// The place is the list size before the append: the first series gets pair 0. The returned
// reference points into FChartDataSet, so fill the series before adding another, which may move
// the entries.
TChartDatasetConfig& TChart::AddDataSet(const QString& sLabel) {
  const int n = FChartDataSet.size();
  TChartDatasetConfig d;
  d.FLabel = sLabel;
  if (n < kFixedColors) {
    d.FBackgroundColor = d.FHoverBackgroundColor = BackgroundColor(n);
    d.FBorderColor = d.FHoverBorderColor = BorderColor(n);
  } else {
    // each of the four on its own
    d.FBackgroundColor = randomColor();
    d.FBorderColor = randomColor();
    d.FHoverBackgroundColor = randomColor();
    d.FHoverBorderColor = randomColor();
  }
  FChartDataSet.append(d);
  return FChartDataSet.last();
}

QString TChart::ColorToRGBA(const QColor& c) {
  return QStringLiteral("rgba(%1, %2, %3, 1.00)").arg(c.red()).arg(c.green()).arg(c.blue());
}

QString TChart::ScriptString(const QString& text) {
  return TJsonWriter::Quote(text, TJsonWriter::jeUtf8).replace(QStringLiteral("</"), QStringLiteral("<\\/"));
}

QString TChart::DataJson() const {
  TJsonWriter w;
  w.BeginObject().Key(QStringLiteral("labels")).BeginArray();
  for (const QString& l : FChartLabel) w.Value(l);
  w.EndArray().Key(QStringLiteral("datasets")).BeginArray();
  for (const TChartDatasetConfig& d : FChartDataSet) {
    w.BeginObject().Key(QStringLiteral("data")).BeginArray();
    // Text that is not a JSON number is written as 0 instead of being left out, which keeps the
    // later values under their own labels.
    for (const QString& v : d.FData) w.Number(TJsonWriter::IsJsonNumber(v) ? v : QStringLiteral("0"));
    w.EndArray()
        .Member(QStringLiteral("label"), d.FLabel)
        .Member(QStringLiteral("backgroundColor"), ColorToRGBA(d.FBackgroundColor))
        .Member(QStringLiteral("borderColor"), ColorToRGBA(d.FBorderColor))
        .Member(QStringLiteral("hoverBackgroundColor"), ColorToRGBA(d.FHoverBackgroundColor))
        .Member(QStringLiteral("hoverBorderColor"), ColorToRGBA(d.FHoverBorderColor))
        .Member(QStringLiteral("borderWidth"), d.FBorderWidth)
        .EndObject();
  }
  w.EndArray().EndObject();
  // inside JSON strings "\/" reads as "/": nothing in a label can close the script
  return QString(w.Text()).replace(QStringLiteral("</"), QStringLiteral("<\\/"));
}
