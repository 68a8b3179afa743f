#pragma once
// Shared steps of the voices and music streams: reaching the audio layer of the engine's audio service and setting
// or sliding an attribute of a channel.
#include "platform/AudioSystem.h"

// The audio layer of the engine's audio service; null while no engine or no audio service exists.
platform::AudioSystem* engineAudioSystem();

// Sets the attribute at once when seconds is exactly 0; otherwise slides it to the target over seconds x 1000
// milliseconds, truncated (a negative time slides at once). Calls on channel 0 or without an audio service do nothing.
void setOrSlideAttribute(platform::ChannelHandle channel, platform::ChannelAttribute attribute, float target,
                         double seconds);
