/*
 * Serves a subscriber's friend list requests to retrieve, add, update and remove. Each reads its
 * fields from the request's XML with tagValue and returns a status with an XML body. add and
 * update both pass refusal's checks before the database is touched, and update and remove need a
 * non-zero seqno to find a record.
 */
#include "FriendListActions.h"

#include <algorithm>
#include <cctype>

#include "RequestText.h"

namespace {

constexpr const char* kTrue = "<status>true</status>";

// seqno starts at 0, so for an add, refusal compares the speeddial against every stored friend
// whose seqno is not 0.
StoredFriend friendFrom(const std::string& xmlData) {
  return {tagValue(xmlData, "name"), tagValue(xmlData, "nickname"),  tagValue(xmlData, "pcphone"),
          tagValue(xmlData, "fax"),  tagValue(xmlData, "speeddial"), 0};
}

bool isDigits(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return std::isdigit(c) != 0; });
}

// A seqno of up to 18 digits, or 0 when the text is none.
long long seqnoFrom(const std::string& xmlData) {
  std::string text = tagValue(xmlData, "seqno");
  // Eighteen digits always fit in a long long, so stoll cannot overflow. "0" or "000" also yields
  // 0 and is refused as missing.
  if (text.empty() || text.size() > 18 || !isDigits(text)) return 0;
  return std::stoll(text);
}

bool fitsField(const std::string& value) {
  // Values are pasted unescaped into dataElement, so refusing < and > keeps a field from opening
  // or closing tags.
  return value.size() <= FriendListActions::kMaxFieldLength &&
         value.find_first_of("<>") == std::string::npos;
}

// The softphone reads seqno only when it stands before the closing
// speeddial tag.
std::string dataElement(const StoredFriend& record) {
  return "<data><name>" + record.name + "</name><nickname>" + record.nickname +
         "</nickname><pcphone>" + record.pcphone + "</pcphone><fax>" + record.fax +
         "</fax><seqno>" + std::to_string(record.seqno) + "</seqno><speeddial>" + record.speeddial +
         "</speeddial></data>";
}

}  // namespace

ServiceReply FriendListActions::retrieve(const std::string& subscriber) {
  std::string reply = kTrue;
  for (const auto& record : m_database.friendsOf(subscriber)) reply += dataElement(record);
  return {200, reply};
}

ServiceReply FriendListActions::add(const std::string& subscriber, const std::string& xmlData) {
  StoredFriend record = friendFrom(xmlData);
  if (std::string reason = refusal(subscriber, record); !reason.empty()) {
    return errorReply(400, reason);
  }
  // The size limit is checked after the field checks, so a bad field reports 400 even on a full
  // list.
  if (m_database.friendsOf(subscriber).size() >= kMaxFriends) {
    return errorReply(409, "friend list is full");
  }
  long long seqno = m_database.addFriend(subscriber, record);
  // The reply carries the seqno addFriend assigned, which update and remove later take.
  return {200, std::string(kTrue) + "<seqno>" + std::to_string(seqno) + "</seqno>"};
}

ServiceReply FriendListActions::update(const std::string& subscriber, const std::string& xmlData) {
  StoredFriend record = friendFrom(xmlData);
  // The seqno is set before refusal, so the speeddial check skips the friend's own record and
  // keeping its own speeddial is allowed.
  record.seqno = seqnoFrom(xmlData);
  if (record.seqno == 0) return errorReply(400, "missing seqno");
  if (std::string reason = refusal(subscriber, record); !reason.empty()) {
    return errorReply(400, reason);
  }
  // A seqno that does not match a record of this subscriber gives 404.
  if (!m_database.updateFriend(subscriber, record)) return errorReply(404, "no such friend");
  return {200, kTrue};
}

ServiceReply FriendListActions::remove(const std::string& subscriber, const std::string& xmlData) {
  long long seqno = seqnoFrom(xmlData);
  if (seqno == 0) return errorReply(400, "missing seqno");
  if (!m_database.deleteFriend(subscriber, seqno)) return errorReply(404, "no such friend");
  return {200, kTrue};
}

std::string FriendListActions::refusal(const std::string& subscriber, const StoredFriend& record) {
  if (record.name.empty() || record.pcphone.empty()) return "name and pcphone are required";
  for (const auto* value :
       {&record.name, &record.nickname, &record.pcphone, &record.fax, &record.speeddial}) {
    if (!fitsField(*value)) return "a field is too long or holds markup";
  }
  // isDigits is true for an empty string, so empty fax and speeddial pass; an empty pcphone was
  // already refused above.
  if (!isDigits(record.pcphone)) return "pcphone must be numeric";
  if (!isDigits(record.fax)) return "fax must be numeric";
  if (!isDigits(record.speeddial)) return "speeddial must be numeric";
  // With no speeddial the duplicate scan is skipped, so any number of friends may have none.
  if (record.speeddial.empty()) return {};
  for (const auto& other : m_database.friendsOf(subscriber)) {
    if (other.seqno != record.seqno && other.speeddial == record.speeddial) {
      return "speeddial already used";
    }
  }
  return {};
}
