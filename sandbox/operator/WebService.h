#pragma once

#include <string>
#include <string_view>

#include "Billing.h"
#include "FriendListActions.h"
#include "OperatorDatabase.h"
#include "ServiceReply.h"

// The operator web service: "/softphoneRequest.jsp" with its actions, the
// call-records page, and the sign-up and home pages for the browser. Queries
// arrive raw, as the softphone built them.
class WebService {
 public:
  // The softphone keeps 20 call records and reads at most 10000 bytes of a
  // reply; 20 records stay well inside that.
  static constexpr int kCallsPerReply = 20;

  WebService(OperatorDatabase& database, Tariff tariff);

  ServiceReply softphoneRequest(std::string_view query);
  ServiceReply callRecordsPage(std::string_view query);
  static ServiceReply signUpPage();
  static ServiceReply homePage();

 private:
  ServiceReply lastCalls(const std::string& subscriber);

  OperatorDatabase& m_database;
  Tariff m_tariff;
  FriendListActions m_friends;
};
