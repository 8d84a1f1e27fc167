#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class MessageBoxService;

// The form refuses these characters in any field.
inline const QString kNoMarkupText =
    QStringLiteral("A friend's details can not contain the characters <, > or &");

// One friend as the operator keeps it; `seqno` is the server's number.
struct FriendRecord {
  QString name;
  QString nickname;
  QString pcphone;
  QString fax;
  QString speeddial;
  QString seqno;
  bool operator==(const FriendRecord&) const = default;
};

// The subscriber's friend list on the operator's web service: every change
// is a request, after which the list is read again. UI thread only; the
// requests block.
class FriendList {
 public:
  static constexpr std::size_t kMaxFriends = 1000;
  // Fetches a web service address; nullopt when the fetch failed (it has
  // shown its message).
  using Fetch = std::function<std::optional<QString>(const QString& url)>;
  using UserName = std::function<QString()>;

  FriendList(QString webServiceUrl, UserName user, MessageBoxService& messages, Fetch fetch);

  const std::vector<FriendRecord>& friends() const { return m_friends; }
  // Reads the list again; the list stays as it was when that fails.
  bool Retrieve();
  // The form's checks; `editedRow` is the friend being edited, if any.
  std::optional<QString> validate(const FriendRecord& form,
                                  std::optional<std::size_t> editedRow) const;
  // The requests; each shows its failure and returns false.
  bool Add(const FriendRecord& form);
  bool Update(std::size_t row, const FriendRecord& form);
  // Asks first; false also when the user declines.
  bool Delete(std::size_t row);

  // The friends in a retrieve reply; nullopt when it is not a success.
  static std::optional<std::vector<FriendRecord>> parseReply(QString reply);
  // The xmlData value of a request (seqno for update and delete).
  static QString xmlData(const QString& user, const FriendRecord& record, bool withSeqno);

 private:
  QString requestUrl(const QString& action, const std::optional<QString>& xml) const;
  bool succeeded(const QString& url);

  QString m_webServiceUrl;
  UserName m_user;
  MessageBoxService& m_messages;
  Fetch m_fetch;
  std::vector<FriendRecord> m_friends;
};
