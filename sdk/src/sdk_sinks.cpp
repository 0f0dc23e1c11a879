/*
 * Takes in texts and paths that the host hands back by callback: a result object gives out a sink
 * carrying its own address, and the callback copies the data into that object and marks it
 * assigned.
 */
#include <limits>

#include "sdk_internal.h"

namespace sdk_detail {

namespace {

void AssignText(void* context, const uint16_t* units, int32_t length)
{
    TextResult* result = static_cast<TextResult*>(context);
    try {
        result->text = FromUnits(units, length);
        result->assigned = TRUE;
    } catch (...) {
        // A failed copy must not throw into the caller; the cleared flag tells it apart from an
        // empty text.
        result->assigned = FALSE;
    }
}

void AssignPath(void* context, const char* bytes, int32_t length)
{
    PathResult* result = static_cast<PathResult*>(context);
    try {
        if (bytes && length > 0)
            result->bytes.assign(bytes, static_cast<size_t>(length));
        else
            result->bytes.clear();
        result->assigned = TRUE;
    } catch (...) {
        result->assigned = FALSE;
    }
}

} // namespace

R13TextSink TextResult::Sink()
{
    // The sink points at this object, which must stay alive and in place while the sink is in use.
    R13TextSink sink = {this, AssignText};
    return sink;
}

R13PathSink PathResult::Sink()
{
    R13PathSink sink = {this, AssignPath};
    return sink;
}

int32_t Length(const std::string& bytes)
{
    // Paths and texts beyond 2 GiB do not occur; cut rather than wrap if one did.
    const size_t most = static_cast<size_t>(std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(bytes.size() < most ? bytes.size() : most);
}

} // namespace sdk_detail
