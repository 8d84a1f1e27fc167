#pragma once

#include <string>

#include "OperatorDatabase.h"
#include "ServiceReply.h"

// The friend list kept per subscriber: retrieve, add, update and delete, the
// last three carrying the friend as an xmlData fragment. Input is checked
// here as well as in the softphone: anyone can send these requests.
class FriendListActions {
 public:
  // The softphone reads one buffer of 10000 bytes: a full list of friends
  // with every field at its longest must still fit in it.
  static constexpr size_t kMaxFriends = 20;
  static constexpr size_t kMaxFieldLength = 64;

  explicit FriendListActions(OperatorDatabase& database) : m_database(database) {}

  ServiceReply retrieve(const std::string& subscriber);
  ServiceReply add(const std::string& subscriber, const std::string& xmlData);
  ServiceReply update(const std::string& subscriber, const std::string& xmlData);
  ServiceReply remove(const std::string& subscriber, const std::string& xmlData);

 private:
  // The reason a friend cannot be stored, or empty when it can.
  std::string refusal(const std::string& subscriber, const StoredFriend& record);

  OperatorDatabase& m_database;
};
