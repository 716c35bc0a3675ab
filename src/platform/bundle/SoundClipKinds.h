#pragma once
// The sound clip's callback kinds, as scripts make them (Engine.SoundClip.SampleReader and
// SamplePositionSetter); registered by BundleBindings.
#include <vector>

#include "platform/engine/Delegate.h"

namespace bundle::kinds {

using SampleReader = engine::Delegate<void(std::vector<float>), struct SampleReaderTag>;
using SamplePositionSetter = engine::Delegate<void(int), struct SamplePositionSetterTag>;

} // namespace bundle::kinds
