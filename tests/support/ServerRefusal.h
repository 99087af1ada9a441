#pragma once
// The server refusing statements as it does for another session's work at the
// same moment (40P01, 40001) or a full lock table (53200), on demand.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TADOConnection;

namespace testsupport {

// Set up on the test's own connection to the company database.
class ServerRefusal {
 public:
  explicit ServerRefusal(TADOConnection& fixture);
  // Writes of `event` ("INSERT", "UPDATE OR DELETE"...) on `table` are refused.
  void onWrites(const QString& table, const QString& event);
  // Calls of the server function `name` (one of that name) are refused.
  void onCallsOf(const QString& name);
  // The state they are refused with from now on; "" lets them through.
  void refuse(const QString& sqlState);

 private:
  void run(const QString& sql);
  TADOConnection& m_conn;
};

// The refusals a caller has a sentence for.
inline const char* const kRefusalStates[] = {"40P01", "40001", "53200"};

// What the user reads when the server refuses a save (the input kept), a
// recording (a closed dialog's), a delete or a report with one of those
// states, written out word for word.
QString refusedSave(const QString& state);
QString refusedRecord(const QString& state);
QString refusedDelete(const QString& state);
QString refusedReport(const QString& state);

class RecordingAnswerer;

// A work the server refuses, for expectRefusals: `run` does it once and
// answers what the window, or the dialog that came back, holds afterwards.
struct RefusedWork {
  const char* name;
  QString (*said)(const QString& state);  // the sentence the user reads
  std::function<QString()> run;
  QString screen;                       // what run answers after a refusal
  std::function<QStringList()> stored;  // what is stored: a refusal changes none of it
  QStringList asked = {};               // questions asked before the work
  QStringList leaving = {};             // questions asked as a dialog left holding the input closes
  std::function<void()> prepare = {};   // puts the window where the work starts
};

// Each work under each refusal state, set through `refuse`: the user reads
// its questions, then its sentence as an error, then the questions of
// leaving; the screen is as the work says and nothing stored changes. With
// the refusal gone the same work then changes what is stored.
void expectRefusals(const std::function<void(const QString&)>& refuse, RecordingAnswerer& answers,
                    const QList<RefusedWork>& works);

}  // namespace testsupport
