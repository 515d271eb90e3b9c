#include "media/Core/Observer/MessageParamReader.h"

#include "media/Core/other/EngineAssert.h"

const ZvTools::Variant& MessageParamReader::At(size_t index) const {
    static const ZvTools::Variant kMissing;
    if (!m_params || index >= m_params->size())
        return kMissing;
    return (*m_params)[index];
}

float MessageParamReader::FloatAt(size_t index) const {
    const ZvTools::Variant& value = At(index);
    // Asserted like every other conversion rather than thrown across the bus.
    ENGINE_ASSERT(!value.empty(), "content");
    return static_cast<float>(value.ToDouble());
}
