#include "platform/web/audio/WebAudioBackend.h"

#include <emscripten.h>

namespace platform::web {
namespace {

EM_JS(int, tl_audio_open, (), {
  const AC = window.AudioContext || window.webkitAudioContext;
  if (!AC) return 0;
  try {
    const ctx = new AC();
    const master = ctx.createGain();
    master.connect(ctx.destination);
    Module.tlAudio = {ctx : ctx, master : master, buffers : new Map(), voices : new Map()};
    return 1;
  } catch (e) {
    return 0;
  }
});

EM_JS(void, tl_audio_close, (), {
  const a = Module.tlAudio;
  if (!a) return;
  a.ctx.close();
  Module.tlAudio = null;
});

EM_JS(void, tl_audio_resume, (), {
  const a = Module.tlAudio;
  if (a && a.ctx.state !== "running") a.ctx.resume();
});

// Interleaved 16-bit samples into an audio buffer of float channels.
EM_JS(void, tl_audio_buffer, (int id, const short* samples, int frames, int channels, int rate), {
  const a = Module.tlAudio;
  if (!a || frames <= 0 || channels <= 0) return;
  const buffer = a.ctx.createBuffer(channels, frames, rate);
  const src = HEAP16.subarray(samples >> 1, (samples >> 1) + frames * channels);
  for (let c = 0; c < channels; ++c) {
    const out = buffer.getChannelData(c);
    for (let i = 0; i < frames; ++i) out[i] = src[i * channels + c] / 32768;
  }
  a.buffers.set(id, buffer);
});

EM_JS(void, tl_audio_drop_buffer, (int id), {
  const a = Module.tlAudio;
  if (a) a.buffers.delete(id);
});

EM_JS(int, tl_audio_play, (double voice, int buffer, float volume, float pan, float pitch, int loop), {
  const a = Module.tlAudio;
  if (!a || !a.buffers.has(buffer)) return 0;
  const src = a.ctx.createBufferSource();
  src.buffer = a.buffers.get(buffer);
  src.loop = !!loop;
  src.playbackRate.value = pitch;
  const gain = a.ctx.createGain();
  gain.gain.value = volume;
  const panner = a.ctx.createStereoPanner();
  panner.pan.value = pan;
  src.connect(gain);
  gain.connect(panner);
  panner.connect(a.master);
  const v = {src : src, gain : gain, panner : panner, pitch : pitch, paused : false};
  a.voices.set(voice, v);
  src.onended = () => {
    if (a.voices.get(voice) === v) a.voices.delete(voice);
  };
  src.start();
  return 1;
});

EM_JS(void, tl_audio_stop, (double voice), {
  const a = Module.tlAudio;
  const v = a && a.voices.get(voice);
  if (!v) return;
  a.voices.delete(voice);
  try {
    v.src.stop();
  } catch (e) {
  }
});

// A buffer source cannot pause; at a playback rate of 0 it stands still.
EM_JS(void, tl_audio_pause, (double voice, int paused), {
  const a = Module.tlAudio;
  const v = a && a.voices.get(voice);
  if (!v) return;
  v.paused = !!paused;
  v.src.playbackRate.value = v.paused ? 0 : v.pitch;
});

EM_JS(void, tl_audio_update, (double voice, float volume, float pan, float pitch), {
  const a = Module.tlAudio;
  const v = a && a.voices.get(voice);
  if (!v) return;
  v.gain.gain.value = volume;
  v.panner.pan.value = pan;
  v.pitch = pitch;
  if (!v.paused) v.src.playbackRate.value = pitch;
});

EM_JS(void, tl_audio_listener, (float volume), {
  const a = Module.tlAudio;
  if (a) a.master.gain.value = volume;
});

float Heard(const engine::VoiceSettings& s) { return s.mute ? 0.f : s.volume; }

}  // namespace

WebAudioBackend::WebAudioBackend() : available_(tl_audio_open() != 0) {}

WebAudioBackend::~WebAudioBackend() {
  if (available_) tl_audio_close();
}

void WebAudioBackend::Resume() {
  if (available_) tl_audio_resume();
}

int WebAudioBackend::BufferFor(const std::shared_ptr<engine::AudioClip>& clip) {
  auto it = buffers_.find(clip.get());
  if (it != buffers_.end() && it->second.clip.lock() == clip) return it->second.id;
  // A clip gone and another at its address: the old buffer goes.
  if (it != buffers_.end()) tl_audio_drop_buffer(it->second.id);
  const int id = ++nextBuffer_;
  tl_audio_buffer(id, clip->data.data(), clip->samples(), clip->channels, clip->frequency);
  buffers_[clip.get()] = {clip, id};
  return id;
}

engine::VoiceId WebAudioBackend::Play(const std::shared_ptr<engine::AudioClip>& clip,
                                      const engine::VoiceSettings& settings) {
  if (!available_ || !clip || clip->samples() == 0 || clip->frequency <= 0) return 0;
  const engine::VoiceId voice = ++nextVoice_;
  if (!tl_audio_play(double(voice), BufferFor(clip), Heard(settings), settings.pan, settings.pitch, settings.loop))
    return 0;
  return voice;
}

void WebAudioBackend::Stop(engine::VoiceId voice) {
  if (available_) tl_audio_stop(double(voice));
}

void WebAudioBackend::SetPaused(engine::VoiceId voice, bool paused) {
  if (available_) tl_audio_pause(double(voice), paused);
}

void WebAudioBackend::Update(engine::VoiceId voice, const engine::VoiceSettings& settings) {
  if (available_) tl_audio_update(double(voice), Heard(settings), settings.pan, settings.pitch);
}

void WebAudioBackend::SetListener(float masterVolume, bool paused) {
  if (available_) tl_audio_listener(paused ? 0.f : masterVolume);
}

}  // namespace platform::web
