#pragma once
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// One series of a chart: one financial year's values, one per X label.
struct TChartDatasetConfig {
  QString FLabel;
  QStringList FData;
  QColor FBackgroundColor;
  QColor FBorderColor;
  int FBorderWidth = 0;
  QColor FHoverBackgroundColor;
  QColor FHoverBorderColor;
};

// A bar chart comparing financial years: the axis fields and titles, the X
// labels, one series per year and the page it was written to. The page goes
// with the chart.
class TChart {
 public:
  TChart(const QString& xField, const QString& xTitle, const QString& yField, const QString& yTitle);
  ~TChart();
  TChart(const TChart&) = delete;
  TChart& operator=(const TChart&) = delete;

  QString FFieldName_ScaleX;
  QString FFieldName_ScaleY;
  QString FScales_Y_Title;
  QString FScales_X_Title;
  QList<TChartDatasetConfig> FChartDataSet;
  QStringList FChartLabel;
  QString FTooltipTitle;
  QString FHTML_Path;

  // Appends a series with the colours of its place (random from the 21st on).
  TChartDatasetConfig& AddDataSet(const QString& sLabel);
  // Deletes the page file when there is one.
  void DeletePage();

  // The data of the page as JSON: labels, and each series' values (numbers),
  // label and colours; "</" is written "<\/" so no text can end the script.
  QString DataJson() const;
  // A JSON string literal, safe inside a script element as well.
  static QString ScriptString(const QString& text);
  static QString ColorToRGBA(const QColor& c);

  // The colours of series n: background and border (20 fixed pairs).
  static QColor BackgroundColor(int n);
  static QColor BorderColor(int n);
  static constexpr int kFixedColors = 20;
  // A channel of a random colour: 30 + a number below 200 (tests replace it).
  static std::function<int()> RandomChannel;
};
