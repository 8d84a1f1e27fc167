/*
 * Keeps the subscriber's friend list in step with the operator's web service. Each request is a
 * URL that requestUrl builds from an action, the encoded user name and, for changes, an XML
 * document from xmlData; m_fetch sends it, and succeeded looks for "<status>true" in the reply.
 * Retrieve replaces m_friends whole with what parseReply pulls from the reply. Add, Update and
 * Delete change m_friends only after the service accepts their request, so a failed request leaves
 * the local list as it was. validate runs on the form first and refuses markup characters, because
 * xmlData pastes the fields into the XML unescaped.
 */
#include "contacts/FriendList.h"

#include "platform/Services.h"
#include "platform/Text.h"
#include "web/ExtractTag.h"
#include "web/FormFields.h"

namespace {

const QString kServerDown = QStringLiteral("Server is not responding, please try after some time");

// Characters that would end a query value early are sent escaped; every
// other character goes as it is.
QString queryValue(const QString& text) {
  // Each escaped character becomes '%' plus two upper-case hex digits: "a&b" gives "a%26b", and
  // '+' (0x2B) gives "%2B" after toUpper.
  QString escaped;
  for (QChar c : text) {
    if (c == u'%' || c == u'&' || c == u'#' || c == u'+')
      escaped += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QChar(u'0')).toUpper();
    else
      escaped += c;
  }
  return escaped;
}

// The service reads the request's XML by substrings: these characters
// could end a field early or slip in one of its own.
bool holdsMarkup(const FriendRecord& form) {
  // seqno is left out because the form never supplies it: Update copies it from the stored row.
  for (const QString& field : {form.name, form.nickname, form.pcphone, form.fax, form.speeddial})
    for (QChar c : field)
      if (c == u'<' || c == u'>' || c == u'&') return true;
  return false;
}

}  // namespace

FriendList::FriendList(QString webServiceUrl, UserName user, MessageBoxService& messages,
                       Fetch fetch)
    : m_webServiceUrl(std::move(webServiceUrl)),
      m_user(std::move(user)),
      m_messages(messages),
      m_fetch(std::move(fetch)) {}

QString FriendList::requestUrl(const QString& action, const std::optional<QString>& xml) const {
  // m_user is called on every request, so a change of user name applies from the next request on.
  QString url = m_webServiceUrl + QStringLiteral("/softphoneRequest.jsp?actionId=") + action +
                QStringLiteral("&subscriberId=") + formfields::encodeValue(m_user());
  if (xml) url += QStringLiteral("&xmlData=") + queryValue(*xml);
  return url;
}

// The operator's list replaces ours whole: friends removed elsewhere do not
// linger.
bool FriendList::Retrieve() {
  const auto reply = m_fetch(requestUrl(QStringLiteral("retrieveFriendList"), std::nullopt));
  if (!reply) return false;
  auto friends = parseReply(*reply);
  if (!friends) return false;
  m_friends = std::move(*friends);
  return true;
}

// Example: a reply holding two full records and then a third cut before "</speeddial>" yields the
// first two. The list is also capped at kMaxFriends, which is 1000.
std::optional<std::vector<FriendRecord>> FriendList::parseReply(QString reply) {
  while (reply.endsWith(u'\r') || reply.endsWith(u'\n')) reply.chop(1);
  while (reply.startsWith(u'\r') || reply.startsWith(u'\n')) reply.remove(0, 1);
  // The line breaks are trimmed first; the status check then decides success for the whole reply.
  if (!reply.contains(QStringLiteral("<status>true"))) return std::nullopt;
  std::vector<FriendRecord> friends;
  const QString data = QStringLiteral("<data>");
  const QString recordEnd = QStringLiteral("</speeddial>");
  for (qsizetype at = reply.indexOf(data); at >= 0 && friends.size() < kMaxFriends;
       at = reply.indexOf(data, at + 1)) {
    // A reply cut inside a record would give a friend without its seqno,
    // whom no later update or delete could name.
    const qsizetype end = reply.indexOf(recordEnd, at);
    // Searching onward from at + 1 finds the next "<data>", so each record is read once.
    if (end < 0) break;
    const QString record = reply.mid(at, end + recordEnd.size() - at);
    FriendRecord entry{ExtractTag(record, QStringLiteral("name")),
                       ExtractTag(record, QStringLiteral("nickname")),
                       ExtractTag(record, QStringLiteral("pcphone")),
                       ExtractTag(record, QStringLiteral("fax")),
                       ExtractTag(record, QStringLiteral("speeddial")),
                       ExtractTag(record, QStringLiteral("seqno"))};
    if (entry.name.isEmpty()) break;  // an unnamed slot ends the list
    friends.push_back(std::move(entry));
  }
  return friends;
}

// Fields go in the order name, nickname, pcphone, fax, speeddial. Without seqno the document ends
// "</speeddial></xmldata>"; with it, "<seqno>…</seqno>" comes before "</xmldata>".
QString FriendList::xmlData(const QString& user, const FriendRecord& record, bool withSeqno) {
  QString xml =
      QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><xmldata><subscriberid>") + user +
      QStringLiteral("</subscriberid><name>") + record.name + QStringLiteral("</name><nickname>") +
      record.nickname + QStringLiteral("</nickname><pcphone>") + record.pcphone +
      QStringLiteral("</pcphone><fax>") + record.fax + QStringLiteral("</fax><speeddial>") +
      record.speeddial;
  if (withSeqno)
    return xml + QStringLiteral("</speeddial><seqno>") + record.seqno +
           QStringLiteral("</seqno></xmldata>");
  return xml + QStringLiteral("</speeddial></xmldata>");
}

// A friend's own speed dial is no conflict when it is edited.
std::optional<QString> FriendList::validate(const FriendRecord& form,
                                            std::optional<std::size_t> editedRow) const {
  // The checks run in this order and only the first failure's message comes back.
  if (form.name.isEmpty() || form.pcphone.isEmpty())
    return QStringLiteral("UserName and PC phone can not be left blank");
  if (holdsMarkup(form)) return kNoMarkupText;
  if (!text::isDigits(form.pcphone)) return QStringLiteral("PC Phone Should be Numeric");
  if (!text::isDigits(form.speeddial)) return QStringLiteral("Speed Dial Should be Numeric");
  // With no editedRow, the nullopt never equals a row, so every row is checked. Example: when row
  // 2 is being edited and already has speed dial "5", it passes; if row 0 has "5", the form is
  // refused.
  for (std::size_t row = 0; row < m_friends.size() && !form.speeddial.isEmpty(); ++row)
    if (row != editedRow && m_friends[row].speeddial == form.speeddial)
      return QStringLiteral("This Speed Dial already used");
  if (!text::isDigits(form.fax)) return QStringLiteral("Fax should be numeric");
  return std::nullopt;
}

bool FriendList::succeeded(const QString& url) {
  const auto reply = m_fetch(url);
  return reply && reply->contains(QStringLiteral("<status>true"));
}

bool FriendList::Add(const FriendRecord& form) {
  // The capacity check comes before any request, so a full list costs no round trip.
  if (m_friends.size() >= kMaxFriends) {
    m_messages.show(QStringLiteral("The friend list is full: delete a friend first"));
    return false;
  }
  if (!succeeded(requestUrl(QStringLiteral("addFriendList"), xmlData(m_user(), form, false)))) {
    m_messages.show(kServerDown);
    return false;
  }
  // The stored copy keeps the form's seqno; the shown code only takes the server's numbers in
  // Retrieve.
  m_friends.push_back(form);
  return true;
}

bool FriendList::Update(std::size_t row, const FriendRecord& form) {
  // An out-of-range row fails without a message, unlike Delete.
  if (row >= m_friends.size()) return false;
  FriendRecord changed = form;
  // Taking seqno from the stored row means the form cannot change which friend the server updates.
  changed.seqno = m_friends[row].seqno;
  if (!succeeded(
          requestUrl(QStringLiteral("updateFriendList"), xmlData(m_user(), changed, true)))) {
    m_messages.show(kServerDown);
    return false;
  }
  m_friends[row] = changed;
  return true;
}

bool FriendList::Delete(std::size_t row) {
  if (row >= m_friends.size()) {
    m_messages.show(QStringLiteral("No Item Selected, First Select an Item"));
    return false;
  }
  // chosen refers into m_friends, and it is used before the erase that would invalidate it.
  const FriendRecord& chosen = m_friends[row];
  if (m_messages.askOkCancel(QStringLiteral("Do you really want to delete '") + chosen.name +
                                 QStringLiteral("' from Friend list ?"),
                             QString()) != MessageBoxService::Answer::Ok)
    return false;
  if (!succeeded(requestUrl(QStringLiteral("deleteFriendList"), xmlData(m_user(), chosen, true)))) {
    m_messages.show(QStringLiteral("Server not responding, please try after some time"));
    return false;
  }
  m_friends.erase(m_friends.begin() + static_cast<std::ptrdiff_t>(row));
  return true;
}
