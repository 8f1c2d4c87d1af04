#pragma once

// Answers read on a worker thread.
//
// Most answers are small and are read where they arrive. A few can hold
// thousands of records (a catalogue search answers every matching school,
// hundreds of kilobytes of JSON); parsing them and building their records
// would hold the UI thread for several frames. For those an endpoint sends
// with sendReadingOnWorker instead of a verb: the request goes out with
// every rule of the client (owner stamp, bearer, one refresh on 401, request
// owner scope, time-outs), and the answer's body is read on a worker by the
// same rules as ApiClient::send, raising the same failures on the caller's
// side: ParseError for a body that is not a JSON object, a malformed
// envelope or a failed converter; ApiRefusal<T> (an ApiError of kind
// Refused) for an envelope whose "code" is not 200.
//
// The converter runs on the worker: it may touch nothing but its argument
// (the records' fromJson readers qualify).

#include "api/api_client.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <exception>
#include <optional>
#include <utility>

namespace bm {

// The body of an answer as the client reads it: a JSON object, else
// ParseError.
QJsonObject answerObject(const QByteArray &body);

// Sends `request` like ApiClient::send and reads the answer on a worker.
// Like every verb it starts the request before it first suspends, so a
// RequestOwnerScope around the call owns it.
template<class Conv>
QCoro::Task<ApiResponse<ConvResult<Conv>>> sendReadingOnWorker(ApiClient &client, ApiRequest request, Conv conv)
{
    using Answer = ApiResponse<ConvResult<Conv>>;
    struct Read {
        std::optional<Answer> answer;
        std::exception_ptr failure;
    };
    RawResponse response = co_await client.sendRaw(std::move(request));
    QFuture<Read> reading = QtConcurrent::run([body = std::move(response.body), conv = std::move(conv)]() mutable {
        Read read;
        try {
            const QJsonObject json = answerObject(body);
            body = QByteArray(); // the text goes as soon as it is read
            read.answer = Answer::fromJson(json, std::move(conv));
        } catch (...) {
            read.failure = std::current_exception();
        }
        return read;
    });
    Read read = co_await reading;
    if (read.failure)
        std::rethrow_exception(read.failure);
    co_return std::move(*read.answer);
}

} // namespace bm
