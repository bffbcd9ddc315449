#include "cad/drawingidentity.h"

namespace cad {

DrawingIdentity IdentifyDrawing(const Object &doc)
{
    DrawingIdentity id;
    id.fullName = doc.get(u"FullName").toString();
    id.name = doc.get(u"Name").toString();
    return id;
}

OtherDrawingError::OtherDrawingError(const DrawingIdentity &records, const DrawingIdentity &active)
    : base::UserError(u"取得した図面とは別の図面がアクティブなため、書き込みを中止しました．\n"
                      u"取得した図面: "
                      + records.shown() + u"\nアクティブな図面: " + active.shown()
                      + u"\n取得した図面をアクティブにしてから実行してください．")
{}

void RequireSameDrawing(const Object &doc, const DrawingIdentity &records)
{
    if (records.empty())
        return;
    DrawingIdentity active = IdentifyDrawing(doc);
    // Two saved drawings may share a file name, never a path; a drawing
    // never saved has only its name.
    const bool same = records.fullName.empty() && active.fullName.empty() ? records.name == active.name
                                                                          : records.fullName == active.fullName;
    if (!same)
        throw OtherDrawingError(records, active);
}

}  // namespace cad
