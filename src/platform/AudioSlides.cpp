// The audio layer's attributes and slides: frequency, volume and pan, set at once or slid on the output clock.
#include "platform/AudioSystemImpl.h"

#include <algorithm>
#include <cmath>

#include "platform/Clock.h"

namespace platform {

void AudioSystem::Impl::advanceClock() {
    uint64_t now = monotonicNanoseconds();
    if (lastTickNs != 0 && !outputPaused) outputClockMs += static_cast<double>(now - lastTickNs) / 1e6;
    lastTickNs = now;
}

// Moves the channel's slides on; a volume slide to a negative target stops the channel when it ends.
void AudioSystem::Impl::runSlides(Channel& ch) {
    bool changed = false;
    bool stopAtEnd = false;
    for (int i = 0; i < 3; ++i) {
        Slide& s = ch.slides[i];
        if (!s.active) continue;
        double t = s.durationMs > 0 ? (outputClockMs - s.startMs) / s.durationMs : 1.0;
        auto attribute = static_cast<ChannelAttribute>(i + 1);
        if (t >= 1.0) {
            s.active = false;
            valueOf(ch, attribute) = s.to;
            if (attribute == ChannelAttribute::Volume && s.to < 0) stopAtEnd = true;
        } else {
            valueOf(ch, attribute) = s.from + (s.to - s.from) * static_cast<float>(std::max(t, 0.0));
        }
        changed = true;
    }
    if (changed) applyAttributes(ch);
    if (stopAtEnd) stopChannel(ch);
}

bool AudioSystem::setAttribute(ChannelHandle channel, ChannelAttribute attribute, float value) {
    std::lock_guard<std::mutex> lock(impl->mutex);
    Channel* ch = impl->findChannel(channel);
    if (!ch) return impl->fail(AudioError::BadHandle);
    if (!validAttribute(attribute) || !std::isfinite(value)) return impl->fail(AudioError::BadParameter);
    slideOf(*ch, attribute).active = false;
    if (attribute == ChannelAttribute::Frequency) value = std::max(value, 0.0f);
    if (attribute == ChannelAttribute::Pan) value = std::clamp(value, -1.0f, 1.0f);
    valueOf(*ch, attribute) = value;
    impl->applyAttributes(*ch);
    impl->ok();
    return true;
}

bool AudioSystem::getAttribute(ChannelHandle channel, ChannelAttribute attribute, float& value) {
    std::lock_guard<std::mutex> lock(impl->mutex);
    Channel* ch = impl->findChannel(channel);
    if (!ch) return impl->fail(AudioError::BadHandle);
    if (!validAttribute(attribute)) return impl->fail(AudioError::BadParameter);
    value = attribute == ChannelAttribute::Frequency ? impl->effectiveFrequency(*ch) : valueOf(*ch, attribute);
    impl->ok();
    return true;
}

bool AudioSystem::slideAttribute(ChannelHandle channel, ChannelAttribute attribute, float target, uint32_t ms) {
    std::lock_guard<std::mutex> lock(impl->mutex);
    Channel* ch = impl->findChannel(channel);
    if (!ch) return impl->fail(AudioError::BadHandle);
    if (!validAttribute(attribute) || !std::isfinite(target)) return impl->fail(AudioError::BadParameter);
    impl->advanceClock();
    Slide& s = slideOf(*ch, attribute);
    s.active = true;
    s.from = attribute == ChannelAttribute::Frequency ? impl->effectiveFrequency(*ch) : valueOf(*ch, attribute);
    if (attribute == ChannelAttribute::Frequency) target = target > 0 ? target : impl->effectiveFrequency(*ch);
    if (attribute == ChannelAttribute::Pan) target = std::clamp(target, -1.0f, 1.0f);
    s.to = target;
    s.startMs = impl->outputClockMs;
    s.durationMs = ms;
    impl->ok();
    return true;
}

bool AudioSystem::isSliding(ChannelHandle channel, ChannelAttribute attribute) {
    std::lock_guard<std::mutex> lock(impl->mutex);
    Channel* ch = impl->findChannel(channel);
    if (!ch || !validAttribute(attribute)) return impl->fail(AudioError::BadHandle);
    impl->ok();
    return slideOf(*ch, attribute).active;
}

}  // namespace platform
