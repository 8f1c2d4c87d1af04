#pragma once

// The question banks and the wrong-answer book of one account, shared by
// question_banks.cpp and wrong_questions.cpp.

#include "router.h"

namespace bm::standin {

// The account's banks and wrong-answer book, with the demo ones laid in on
// the first call.
BankData &bankData(Call &call);
// Lays the demo entries into a wrong-answer book that never had any.
void seedWrongBook(Call &call, BankData &data);
// A new wrong-answer entry (newest first) built from `fields`; gives its id.
qint64 addWrongEntry(Call &call, QJsonObject fields);

} // namespace bm::standin
