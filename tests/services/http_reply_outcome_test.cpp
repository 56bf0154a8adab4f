// How both HTTP clients read a finished reply's error and status.
#include <gtest/gtest.h>

#include "services/http_reply_outcome.h"

using namespace brelo;

namespace http_reply_outcome_test {

TEST(HttpReplyOutcome, ErrorAndStatusGiveTheOutcome) {
  struct Row {
    QNetworkReply::NetworkError error;
    int status;
    HttpReplyOutcome expected;
  };
  const Row rows[] = {
      {QNetworkReply::NoError, 200, HttpReplyOutcome::answer},
      {QNetworkReply::NoError, 302, HttpReplyOutcome::answer},
      {QNetworkReply::NoError, 499, HttpReplyOutcome::answer},
      {QNetworkReply::ContentNotFoundError, 404, HttpReplyOutcome::answer},
      {QNetworkReply::AuthenticationRequiredError, 401, HttpReplyOutcome::answer},
      {QNetworkReply::NoError, 500, HttpReplyOutcome::serverError},
      {QNetworkReply::InternalServerError, 500, HttpReplyOutcome::serverError},
      {QNetworkReply::ServiceUnavailableError, 503, HttpReplyOutcome::serverError},
      {QNetworkReply::NoError, 0, HttpReplyOutcome::noStatus},
      {QNetworkReply::ConnectionRefusedError, 0, HttpReplyOutcome::failed},
      {QNetworkReply::OperationCanceledError, 0, HttpReplyOutcome::failed},
      // A transport error after the status line still fails the request.
      {QNetworkReply::RemoteHostClosedError, 200, HttpReplyOutcome::failed},
      {QNetworkReply::ProtocolFailure, 0, HttpReplyOutcome::failed},
      // An HTTP-level error without a status is no answer.
      {QNetworkReply::ContentNotFoundError, 0, HttpReplyOutcome::failed},
  };
  for (const Row& row : rows)
    EXPECT_EQ(classifyHttpReply(row.error, row.status), row.expected) << row.error << " " << row.status;
}

}  // namespace http_reply_outcome_test
