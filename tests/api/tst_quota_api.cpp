/*
 * Checks that QuotaApi fetches /api/quota with a GET and reads the answer into a QuotaModel, which
 * describe turns into comparable text. The rows run on a signed-in fixture.
 */
#include "api/quota_api.h"
#include "endpoint_table.h"

using namespace bm;
using namespace bm::test;

namespace bm {
QString describe(const QuotaModel &q)
{
    // The flags print as 0 or 1.
    return QStringLiteral("admin=%1 checkedIn=%2 remaining=%3 allowance=%4")
        .arg(q.admin)
        .arg(q.checkedInToday)
        .arg(q.remaining)
        .arg(q.allowance);
}
} // namespace bm

class TestQuotaApi : public QObject
{
    Q_OBJECT
private:
    SignedInEndpointFixture m_env;

private Q_SLOTS:
    void quota_data()
    {
        addEndpointColumns();
        const auto row = [](const char *name, const char *data, const char *result) {
            // Values follow the column order: call, method, target, request body, reply data,
            // expected text. The body is empty for a GET.
            QTest::newRow(name) << call([=] { return QuotaApi().fetch(); }) << QByteArray("GET")
                                << QByteArray("/api/quota") << QByteArray() << QByteArray(data) << result;
        };
        // A fractional remainder loses its fraction: 4.5 reads as 4, not 5.
        row("quota", R"({"admin":false,"checkedInToday":true,"allowance":20,"remaining":4.5})",
            "admin=0 checkedIn=1 remaining=4 allowance=20");
        // Null data and absent data both mean no quota, whereas a list or a wrongly typed flag is
        // an error.
        row("no data", "null", "none");
        row("data absent", "", "none");
        row("data a list", "[]", "ParseError");
        row("admin as text", R"({"admin":"yes"})", "ParseError");
    }
    void quota() { m_env.runRow(); }
};

QTEST_GUILESS_MAIN(TestQuotaApi)
#include "tst_quota_api.moc"
