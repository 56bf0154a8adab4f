#include "services/http_reply_outcome.h"

namespace brelo {

HttpReplyOutcome classifyHttpReply(QNetworkReply::NetworkError error, int status) {
  // Qt numbers the errors that carry an HTTP status from 200 up.
  const bool answered = status > 0 && (error == QNetworkReply::NoError || static_cast<int>(error) >= 200);
  if (!answered) return error == QNetworkReply::NoError ? HttpReplyOutcome::noStatus : HttpReplyOutcome::failed;
  return status < 500 ? HttpReplyOutcome::answer : HttpReplyOutcome::serverError;
}

}  // namespace brelo
