#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

// One call as the SIP server accounted it: the answered or failed INVITE,
// and the BYE that ended it when there was one.
struct CallRecord {
  std::string caller;
  std::string callee;
  double startSeconds = 0;  // Unix time of the final reply to the INVITE
  bool answered = false;
  std::optional<double> endSeconds;  // Unix time of the BYE
};

struct StoredFriend {
  std::string name;
  std::string nickname;
  std::string pcphone;
  std::string fax;
  std::string speeddial;
  long long seqno = 0;
};

// The sandbox's data: the SQLite file shared with Kamailio (the subscriber
// table it authenticates against, the acc table it writes call rows into),
// created here with the demo accounts, and a second file with the friend
// lists that only the operator service uses.
//
// Every method may be called from any thread; one connection is shared
// under a mutex. Throws std::runtime_error when the file cannot be opened
// or prepared.
class OperatorDatabase {
 public:
  OperatorDatabase(const std::string& sipPath, const std::string& friendsPath);
  ~OperatorDatabase();
  OperatorDatabase(const OperatorDatabase&) = delete;
  OperatorDatabase& operator=(const OperatorDatabase&) = delete;

  bool subscriberExists(const std::string& userName);
  bool passwordMatches(const std::string& userName, const std::string& password);

  // Calls placed by `caller`, newest first, at most `limit`.
  std::vector<CallRecord> callsPlacedBy(const std::string& caller, int limit);

  std::vector<StoredFriend> friendsOf(const std::string& subscriber);
  long long addFriend(const std::string& subscriber, const StoredFriend& record);
  // False when the subscriber has no friend with that seqno.
  bool updateFriend(const std::string& subscriber, const StoredFriend& record);
  bool deleteFriend(const std::string& subscriber, long long seqno);

 private:
  void execute(const char* sql);

  sqlite3* m_db = nullptr;
  std::mutex m_mutex;
};
