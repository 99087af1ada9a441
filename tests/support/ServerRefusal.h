#pragma once
// The server refusing statements as it does for another session's work at the
// same moment (40P01, 40001) or a full lock table (53200), on demand.
#include <QString>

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

}  // namespace testsupport
