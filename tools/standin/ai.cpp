// The single-shot AI services the app's screens call: the text recognised
// in a picture (POST /ai/recognize-image, a multipart form with "file").
// The stand-in recognises the same short passage in every picture, and
// nothing in a picture too small to hold text.

#include "router.h"

#include <QJsonObject>

namespace bm::standin {

namespace {

constexpr qsizetype kSmallestReadable = 2048;

Reply recognizeImage(Call &call)
{
    const auto part = call.request.formPart(QStringLiteral("file"));
    if (!part || !part->isFile() || part->data.isEmpty())
        return Reply::error(400, QStringLiteral("请上传图片"));
    if (part->data.size() < kSmallestReadable)
        return Reply::ok(QJsonObject{{QStringLiteral("text"), QString()}});
    return Reply::ok(
        QJsonObject{{QStringLiteral("text"),
                     QStringLiteral("定理（链式法则）：若 u=φ(t)、v=ψ(t) 在 t 处可导，z=f(u,v) 在对应点可微，"
                                    "则 dz/dt = ∂z/∂u·du/dt + ∂z/∂v·dv/dt。")}});
}

void setup(Router &router)
{
    router.add("POST", QStringLiteral("/ai/recognize-image"), Access::SignedIn, recognizeImage);
}

const Area area("ai", setup);

} // namespace

} // namespace bm::standin
