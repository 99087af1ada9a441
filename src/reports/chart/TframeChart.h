#pragma once
#include <QList>
#include <QSet>
#include <QWidget>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QToolButton;
class QVBoxLayout;
class QWebEngineView;
struct TChartYear;

// The chart page's controls: the browser, the axis choices, the year chooser
// with its ticks, and the busy indicator. It keeps no report state: the chart
// control fills it and reacts to its signals.
class TframeChart : public QWidget {
  Q_OBJECT
 public:
  explicit TframeChart(QWidget* parent = nullptr);

  QWidget* pnlChart;
  QVBoxLayout* pnlChartLayout;
  QWebEngineView* EdgeBrowser = nullptr;  // made when the first chart is shown
  QWidget* pnlChartTool;
  QLabel* lblScaleX;
  QComboBox* comboSacleX;
  QLabel* lblScaleY;
  QComboBox* comboSacleY;
  QPushButton* btnRefreshChart;
  QLabel* lblShowYearCode;
  QToolButton* btnShowYearCode;
  QWidget* pnlYearCodeInfo;
  QTableWidget* DBGridFinansialYear;
  QWidget* pnlActivatorIndicator;
  QProgressBar* ActivityIndicator;

  // The year rows (Code, YearName, Title) with their ticks from the list.
  void SetYears(const QList<TChartYear>& years, const QList<qint64>& ticked);
  // Ticks or unticks a row (its year code goes in or out of the list).
  void ToggleRow(int row);
  QList<qint64> Ticked() const { return m_ticked; }
  // Shows or hides the year chooser, with its caption.
  void ShowYearChooser(bool bShow);
  // The row colours: selected and ticked, selected, ticked, odd, even.
  QColor RowColor(int row) const;
  void EnsureBrowser();

 signals:
  void TickedChanged();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void paintRows();
  QList<qint64> m_codes;
  QList<qint64> m_ticked;
};
