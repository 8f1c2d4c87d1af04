#pragma once

#include "api/course_file_api.h"
#include "api/note_api.h"
#include "api/wrong_question_api.h"
#include "screens/ai/workspace_store.h"
#include "services/local_exec/local_exec.h"

namespace bm {

// What a WorkspaceStore reads in the app: the session store's account, the
// local disk through `exec`, and the server through the three endpoint
// objects (copied; they hold only the shared client). Each server group asks
// for its first 100 records and answers none unless the answer's code is
// 200 with data; transport failures reach the store, which guards them.
WorkspaceSources workspaceSources(CourseFileApi courseFiles, NoteApi notes, WrongQuestionApi wrongQuestions,
                                  LocalExec &exec = LocalExec::instance());

} // namespace bm
