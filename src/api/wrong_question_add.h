#pragma once

#include "api/api_client.h"

namespace bm {

// The book's manual add as its screen sends it: POST /wrong-questions with
// the entry's body, reading only the envelope. The entry echoed in an
// accepted answer is not read, so an entry the server took counts as added
// even when that echo is unreadable; an answer that is no envelope at all
// (a page of HTML, JSON without "code", a cut-off body) still fails.
QCoro::Task<ApiResponse<QJsonValue>> addWrongQuestion(JsonBody question, ApiClient &client = ApiClient::shared());

} // namespace bm
