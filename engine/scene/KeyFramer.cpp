#include "engine/scene/KeyFramer.h"

#include "engine/foundation/Archive.h"

namespace Ostrel::KeyFramer {

template <typename Time>
void CBaseTimeSpan<Time>::Serialize(CArchive& archive)
{
    if (archive.IsWriting()) {
        archive.Write(&this->start, sizeof(Time));
        archive.Write(&this->time, sizeof(Time));
        archive.Write(&duration, sizeof(Time));
        return;
    }
    *this = CBaseTimeSpan(nullptr, Time{}, Time{});
    archive.Read(&this->start, sizeof(Time));
    archive.Read(&this->time, sizeof(Time));
    archive.Read(&duration, sizeof(Time));
}

template class CBaseTimeSpan<float>;

} // namespace Ostrel::KeyFramer
