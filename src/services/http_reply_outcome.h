#pragma once
// What a finished QNetworkReply amounts to for the HTTP clients built on
// QNetworkAccessManager (the shared service and the managed device client),
// so both read a status and an error the same way.
#include <QNetworkReply>

namespace brelo {

enum class HttpReplyOutcome {
  failed,       // the transport failed; the error kind tells how
  noStatus,     // no error reported, yet no status either
  answer,       // a status below 500, redirects included
  serverError,  // 500 and above: raised, with the answer
};

// An HTTP error status (4xx, 5xx) is reported by Qt as an error as well; it is
// still an answer.
HttpReplyOutcome classifyHttpReply(QNetworkReply::NetworkError error, int status);

}  // namespace brelo
