// Ogg Vorbis decoding (Tremor) and the streaming workers. A library buffer
// plays straight from a channel's half block, so a half is refilled only
// after its buffer was unqueued. Lock order: a worker's "OggMutex" before
// the library's context lock, never the other way round.
#include "engine/Files/Sound/Audio_Ogg.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_StringOps.h"
#include "engine/Files/Sound/Audio_Voice.h"
#include "engine/Files/Sound/ZODevaZU/ZODevaZU_AL.h"
#include "engine/Files/Sound/ZODevaZU/ZODevaZU_ALu.h"
#include "engine/Files/Support/Support_Sandbox.h"
#include "engine/Platform/MemoryManager.h"
#include "engine/Platform/Platform_Lock.h"
#include "host/clock.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

COggAudio g_OggAudio;
bool g_OggPollingMode = false;

namespace {

// Decoded PCM goes into one library buffer, whose size is a 32-bit count.
constexpr int64_t MAX_DECODED_BYTES = 0x7FFFFFFF;

size_t OggMemRead(void* destination, size_t size, size_t count, void* source) {
    auto* channel = static_cast<SOggChannel*>(source);
    const CSound* sound = channel->readSound;
    uint32_t available = static_cast<uint32_t>(sound->compressedLength) - channel->readPosition;
    size_t n = std::min<size_t>(size * count, available);
    std::memcpy(destination, sound->compressedData + channel->readPosition, n);
    channel->readPosition += static_cast<uint32_t>(n);
    return n;
}

int OggMemSeek(void* source, ogg_int64_t offset, int whence) {
    auto* channel = static_cast<SOggChannel*>(source);
    int64_t size = channel->readSound->compressedLength;
    int64_t position = 0;
    switch (whence) {
    case SEEK_SET: position = offset; break;
    case SEEK_CUR: position = static_cast<int64_t>(channel->readPosition) + offset; break;
    case SEEK_END: position = size + offset; break;
    default: return -1;
    }
    if (position < 0) return -1;
    if (position > size) {
        channel->readPosition = static_cast<uint32_t>(size);
        return -1;
    }
    channel->readPosition = static_cast<uint32_t>(position);
    return 0;
}

int OggMemClose(void*) { return 0; }

long OggMemTell(void* source) { return static_cast<long>(static_cast<SOggChannel*>(source)->readPosition); }

const ov_callbacks kMemoryCallbacks = {OggMemRead, OggMemSeek, OggMemClose, OggMemTell};

int32_t FormatOf(const vorbis_info* info) { return info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16; }

void CloseDecoder(SOggChannel* channel) {
    if (channel->decoderOpen) ov_clear(&channel->decoder);
    channel->decoderOpen = false;
    channel->info = nullptr;
}

// Mono and stereo only: the library has no reader for more channels.
bool UsableStream(SOggChannel* channel) {
    vorbis_info* info = ov_info(&channel->decoder, -1);
    if (info == nullptr || info->channels < 1 || info->channels > 2 || info->rate <= 0) return false;
    channel->info = info;
    return true;
}

int32_t OggThreadMain(Thread* record) {
    auto* thread = static_cast<OggThread*>(record->argument);
    for (;;) {
        int64_t start = host::monotonic_us();
        if (thread->Service()) break;
        int64_t took = (host::monotonic_us() - start) / 1000;
        if (took < OGG_THREAD_CYCLE_MS) Sleep(static_cast<int32_t>(OGG_THREAD_CYCLE_MS - took));
    }
    return 0;
}

void UnqueueAll(int32_t source) {
    int32_t queued = 0;
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    for (int32_t i = 0; i < queued; ++i) {
        int32_t buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
    }
}

}

// [SECTION] Channels.
SOggChannel::~SOggChannel() {
    if (buffersMade) alDeleteBuffers(2, buffers);
    std::free(block);
    CloseDecoder(this);
}

void SOggChannel::Setup(int32_t librarySource) {
    source = librarySource;
    AudioCheckError("SOggChannel before alGenBuffers");
    alGenBuffers(2, buffers);
    AudioCheckError("SOggChannel alGenBuffers");
    buffersMade = 1;
    block = static_cast<uint8_t*>(std::calloc(2, OGG_BLOCK_BYTES));
    half[0] = block;
    half[1] = block != nullptr ? block + OGG_BLOCK_BYTES : nullptr;
}

int32_t SOggChannel::FillBuffer(OggThread* thread, int32_t buffer, bool looping) {
    if (half[currentHalf] == nullptr || info == nullptr) return 0;
    uint8_t* target = half[currentHalf];
    int32_t filled = 0;
    bool readSinceWrap = true;
    while (filled < OGG_BLOCK_BYTES) {
        int bitstream = 0;
        long r = ov_read(&decoder, reinterpret_cast<char*>(target + filled), OGG_BLOCK_BYTES - filled, &bitstream);
        if (r > 0) {
            filled += static_cast<int32_t>(r);
            readSinceWrap = true;
        } else if (r < 0) {
            thread->ReportError("ov_read error: %d\n", static_cast<int>(r));
            currentHalf ^= 1;
            return 0;
        } else {
            // A stream that gives nothing after wrapping would spin forever.
            if (!looping || !readSinceWrap) break;
            int e = ov_raw_seek(&decoder, 0);
            if (e != 0) {
                thread->ReportError("ov_raw_seek error %d\n", e);
                break;
            }
            readSinceWrap = false;
        }
    }
    if (filled == 0) {
        currentHalf ^= 1;
        return 0;
    }
    alBufferData(buffer, FormatOf(info), target, filled, static_cast<int32_t>(info->rate));
    currentHalf ^= 1;
    return filled;
}

void SOggChannel::Start(OggThread* thread, uint8_t startCommand) {
    state = loop ? 4 : 3;
    processedCount = 0;
    alSourcei(source, AL_BUFFER, 0);
    if (int32_t e = alGetError()) thread->ReportError("AL Error %x detaching buffer", e);
    alSourcei(source, AL_LOOPING, 0);
    if (int32_t e = alGetError()) thread->ReportError("AL Error %x set looping to false", e);
    if (startPosition > 0) ov_time_seek(&decoder, startPosition);
    currentHalf = 0;
    if (FillBuffer(thread, buffers[0], state == 4) == 0) {
        Close();
        MutexGuard guard(thread->lock);
        active = 0;
        return;
    }
    int32_t count = FillBuffer(thread, buffers[1], state == 4) > 0 ? 2 : 1;
    alSourceQueueBuffers(source, count, buffers);
    alContextListenerMask(static_cast<uint32_t>(listenerMask));
    alSourcePlay(source);
    if (startCommand & OGG_CMD_PAUSE) alSourcePause(source);
}

void SOggChannel::Close() {
    if (state == 0) return;
    if (source != -1) {
        alSourceStop(source);
        UnqueueAll(source);
    }
    CloseDecoder(this);
    state = 0;
    processedCount = 0;
}

int OggOpenMemory(SOggChannel* channel) {
    channel->readPosition = 0;
    int e = ov_open_callbacks(channel, &channel->decoder, nullptr, 0, kMemoryCallbacks);
    if (e != 0) return e;
    channel->decoderOpen = true;
    if (!UsableStream(channel)) {
        CloseDecoder(channel);
        return OV_EBADHEADER;
    }
    return 0;
}

bool OpenOggFile(const char* path, SOggChannel* channel, OggThread* thread) {
    FILE* file = path != nullptr ? std::fopen(path, "rb") : nullptr;
    if (file == nullptr) {
        if (thread != nullptr) thread->ReportError("Could not open Ogg file %s\n", path != nullptr ? path : "");
        return false;
    }
    int e = ov_open(file, &channel->decoder, nullptr, 0);
    if (e != 0) {
        std::fclose(file);
        if (thread != nullptr) thread->ReportError("ov_open error %d\n", e);
        return false;
    }
    channel->decoderOpen = true;
    if (!UsableStream(channel)) {
        CloseDecoder(channel);
        if (thread != nullptr) thread->ReportError("ov_open error %d\n", OV_EBADHEADER);
        return false;
    }
    channel->state = 2;
    return true;
}

// [SECTION] Whole sounds.
int32_t DecompressOgg(CSound* sound) {
    if (sound->compressedData == nullptr || sound->compressedLength <= 0) return 0;
    const char* name = sound->fileName != nullptr ? sound->fileName : "";
    g_DebugConsole->Output("Decoding ogg %s ...\n", name);
    SOggChannel channel;
    channel.readSound = sound;
    int e = OggOpenMemory(&channel);
    if (e != 0) {
        g_DebugConsole->Output("Error %d opening ogg stream for %s\n", e, name);
        return 0;
    }
    int32_t format = FormatOf(channel.info);
    int64_t frames = ov_pcm_total(&channel.decoder, -1);
    int64_t expected = frames * (channel.info->channels == 1 ? 2 : 4);
    // An unknown or huge length allocates nothing.
    void* pcm = expected > 0 && expected <= MAX_DECODED_BYTES
                    ? MemAlloc(static_cast<size_t>(expected), "Files/Sound/Audio_Ogg", 687, true)
                    : nullptr;
    if (pcm == nullptr) {
        g_DebugConsole->Output("ERROR: failed to allocate buffer of %d bytes for sound %s\n",
                               static_cast<int32_t>(expected), name);
        return 0;
    }
    int64_t decoded = 0;
    while (decoded < expected) {
        int bitstream = 0;
        int ask = static_cast<int>(std::min<int64_t>(expected - decoded, 0x100000));
        long r = ov_read(&channel.decoder, static_cast<char*>(pcm) + decoded, ask, &bitstream);
        if (r < 0) g_DebugConsole->Output("ov_read error: %d\n", static_cast<int>(r));
        if (r <= 0) break;
        decoded += r;
    }
    if (decoded != expected)
        g_DebugConsole->Output("Ogg unexpected decompressed size: %d (expected: %d)\n", static_cast<int32_t>(decoded),
                               static_cast<int32_t>(expected));
    int32_t buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, format, pcm, static_cast<int32_t>(decoded), static_cast<int32_t>(channel.info->rate));
    AudioCheckError("DecompressOgg: alBufferData");
    if (!alIsBuffer(buffer)) MemFree(pcm);
    return buffer;
}

void ReadOggInfo(CSound* sound) {
    SOggChannel channel;
    channel.readSound = sound;
    if (!sound->streamed) {
        if (OggOpenMemory(&channel) != 0) return;
        channel.state = 2;
    } else {
        if (sound->resolvedPath == nullptr) {
            g_DebugConsole->Output("can't find file for %s at %s\n", sound->fileName != nullptr ? sound->fileName : "",
                                   "");
            return;
        }
        if (!OpenOggFile(sound->resolvedPath, &channel, nullptr)) return;
    }
    int64_t total = ov_pcm_total(&channel.decoder, -1);
    sound->length = total == OV_EINVAL || total < 0 ? 0.0f : static_cast<float>(total) / channel.info->rate;
    sound->sampleRate = static_cast<int32_t>(channel.info->rate);
    sound->channels = channel.info->channels;
    sound->lengthInSamples = total;
}

// [SECTION] Streaming workers.
OggThread::~OggThread() { StopThread(); }

void OggThread::ReportError(const char* format, ...) {
    char piece[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(piece, sizeof(piece), format, args);
    va_end(args);
    MutexGuard guard(lock);
    size_t used = std::strlen(errorText);
    size_t room = sizeof(errorText) - 1 - used;
    std::strncat(errorText, piece, room);
    errorFlag = 1;
}

bool OggThread::Init(int32_t index, int32_t threadCount, int32_t count) {
    if (index + threadCount * (count - 1) >= static_cast<int32_t>(g_AudioSources.size()) || count <= 0) return false;
    channelCount = count;
    channels = std::make_unique<SOggChannel[]>(static_cast<size_t>(count));
    for (int32_t j = 0; j < count; ++j) {
        channels[j].Setup(g_AudioSources[index + threadCount * j]);
        channels[j].channelIndex = index + threadCount * j;
    }
    threadIndex = index;
    commandSnapshot.assign(static_cast<size_t>(count), 0);
    lock = MutexCreate(nullptr, "OggMutex");
    lastPoll = GetTimeMicroseconds();
    started = 1;
    if (!g_OggPollingMode && !ThreadStart(&thread, OggThreadMain, this, "OggThread", THREAD_PRIORITY_TIME_CRITICAL)) {
        g_DebugConsole->Output("Error %d creating ogg thread, swapping to main thread polling\n", thread.lastError);
        g_OggPollingMode = true;
    }
    return true;
}

bool OggThread::Service() {
    bool stop = false;
    {
        MutexGuard guard(lock);
        for (int32_t i = 0; i < channelCount; ++i) {
            SOggChannel& c = channels[i];
            commandSnapshot[i] = c.command;
            if (c.command != 0) {
                c.readSound = c.requestedSound;
                c.voice = c.requestedVoice;
                c.startMilliseconds = static_cast<int32_t>(c.positionSeconds * 1000.0f);
            }
            c.command = 0;
        }
        stop = stopRequest != 0;
    }
    if (stop) {
        MutexGuard guard(lock);
        for (int32_t i = 0; i < channelCount; ++i) {
            channels[i].Close();
            channels[i].processedCount = 0;
            channels[i].active = 0;
        }
        return true;
    }
    for (int32_t i = 0; i < channelCount; ++i) {
        SOggChannel& c = channels[i];
        uint8_t cmd = commandSnapshot[i];
        if (c.state == 1) continue;
        if (c.state == 2) {
            c.Start(this, cmd);
            continue;
        }
        if (cmd == 0 && c.state == 0) continue;
        if ((cmd & OGG_CMD_PLAY) || cmd == OGG_CMD_STOP) {
            c.Close();
            if (cmd == OGG_CMD_STOP) {
                MutexGuard guard(lock);
                c.active = 0;
            }
        }
        if (cmd & OGG_CMD_PLAY) {
            c.state = 1;
            c.loop = (cmd & OGG_CMD_LOOP) ? 1 : 0;
            c.startPosition = (cmd & OGG_CMD_SEEK) ? c.startMilliseconds : 0;
            bool opened = false;
            if (c.readSound != nullptr && !c.readSound->streamed) {
                int e = OggOpenMemory(&c);
                if (e != 0) ReportError("ov_open_callbacks error %d\n", e);
                opened = e == 0;
            } else if (c.readSound != nullptr) {
                opened = OpenOggFile(c.readSound->resolvedPath, &c, this);
            }
            if (!opened) {
                c.state = 0;
                MutexGuard guard(lock);
                c.active = 0;
                continue;
            }
            c.state = 2;
            c.Start(this, cmd);
        } else if ((cmd & OGG_CMD_SEEK) && c.state != 0) {
            int32_t sourceState = 0;
            alGetSourcei(c.source, AL_SOURCE_STATE, &sourceState);
            alSourceStop(c.source);
            UnqueueAll(c.source);
            c.processedCount = 0;
            ov_time_seek(&c.decoder, c.startMilliseconds);
            c.currentHalf = 0;
            if (c.FillBuffer(this, c.buffers[0], c.state == 4) > 0) {
                int32_t count = c.FillBuffer(this, c.buffers[1], c.state == 4) > 0 ? 2 : 1;
                alSourceQueueBuffers(c.source, count, c.buffers);
                alContextListenerMask(static_cast<uint32_t>(c.listenerMask));
                alSourcePlay(c.source);
                alSourcef(c.source, AL_SAMPLE_OFFSET, 0.0f);
                if (sourceState == AL_PAUSED) alSourcePause(c.source);
            } else {
                c.Close();
                MutexGuard guard(lock);
                c.active = 0;
                continue;
            }
        }
        if (c.state == 0) continue;
        int32_t processed = 0;
        alGetSourcei(c.source, AL_BUFFERS_PROCESSED, &processed);
        for (int32_t p = 0; p < processed; ++p) {
            int32_t buffer = 0;
            alSourceUnqueueBuffers(c.source, 1, &buffer);
            ++c.processedCount;
            if (c.state != 5 && c.FillBuffer(this, buffer, c.state == 4) > 0) alSourceQueueBuffers(c.source, 1, &buffer);
            else c.state = 5;
        }
        int32_t sourceState = 0;
        alGetSourcei(c.source, AL_SOURCE_STATE, &sourceState);
        if (sourceState != AL_STOPPED) continue;
        if (c.state == 5) {
            c.Close();
            MutexGuard guard(lock);
            // The voice record is the main thread's: the tick resets it once it sees the channel idle.
            c.active = 0;
        } else {
            alContextListenerMask(static_cast<uint32_t>(c.listenerMask));
            alSourcePlay(c.source);
        }
    }
    return false;
}

void OggThread::Poll() {
    MutexGuard guard(lock);
    if (errorFlag) {
        g_DebugConsole->Output("ThreadIndex:(%d): ", threadIndex);
        g_DebugConsole->Output("%s", errorText);
        errorText[0] = 0;
        errorFlag = 0;
    }
    if (!g_OggPollingMode || thread.handle != nullptr) return;
    int64_t now = GetTimeMicroseconds();
    if ((now - lastPoll) / 1000 < OGG_THREAD_CYCLE_MS) return;
    lastPoll = now;
    Service();
}

void OggThread::Play(int32_t slot, CSound* sound, CVoice* voice) {
    MutexGuard guard(lock);
    SOggChannel& c = channels[slot];
    c.command = OGG_CMD_PLAY;
    c.listenerMask = voice != nullptr ? voice->listenerMask : 1;
    c.positionSeconds = sound->startPosition;
    if (c.positionSeconds > 0.0f) c.command |= OGG_CMD_SEEK;
    if (voice != nullptr && voice->loop) c.command |= OGG_CMD_LOOP;
    c.requestedSound = sound;
    c.requestedVoice = voice;
    c.active = 1;
    c.processedCount = 0;
    alBufferName(c.buffers[0], sound->fileName);
    alBufferName(c.buffers[1], sound->fileName);
}

void OggThread::SetPausePending(int32_t slot, bool on) {
    MutexGuard guard(lock);
    SOggChannel& c = channels[slot];
    if (!(c.command & OGG_CMD_PLAY)) return;
    if (on) c.command |= OGG_CMD_PAUSE;
    else c.command &= static_cast<uint8_t>(~OGG_CMD_PAUSE);
}

void OggThread::StopThread() {
    if (!started) return;
    {
        MutexGuard guard(lock);
        stopRequest = 1;
    }
    if (thread.handle != nullptr) ThreadWait(&thread);
    else Service();  // polling mode: the stop pass runs here
    thread.handle.reset();
    channels.reset();
    channelCount = 0;
    commandSnapshot.clear();
    MutexDestroy(lock);
    lock = nullptr;
    stopRequest = 0;
    started = 0;
}

// [SECTION] The player.
void COggAudio::Init(int32_t count, int32_t sourceCount) {
    threadCount = count;
    channelTotal = sourceCount - sourceCount % count;
    threads.clear();
    for (int32_t i = 0; i < count; ++i) threads.push_back(std::make_unique<OggThread>());
}

void COggAudio::Shutdown() {
    for (auto& thread : threads) thread->StopThread();
    threads.clear();
    threadCount = 0;
}

OggThread* COggAudio::ThreadFor(int32_t channel) {
    if (channel < 0 || channel >= channelTotal || threadCount <= 0) return nullptr;
    OggThread* thread = threads[static_cast<size_t>(channel % threadCount)].get();
    if (!thread->started && !thread->Init(channel % threadCount, threadCount, channelTotal / threadCount))
        return nullptr;
    return thread;
}

void COggAudio::ReadStreamInfo(CSound* sound) {
    if (sound->streamed && sound->resolvedPath == nullptr && sound->fileName != nullptr) {
        std::string path = ResolveBundlePath(sound->fileName);
        if (!path.empty() && path.size() < 1024 && FileExistsInBundle(sound->fileName))
            sound->resolvedPath = DuplicateString(path.c_str());
    }
    ReadOggInfo(sound);
}

int32_t COggAudio::PlaySound(CSound* sound, CVoice* voice, int32_t group) {
    if (sound->streamed && sound->resolvedPath == nullptr) {
        g_DebugConsole->Output("COggAudio::PlaySound- could not find audio file for sound %s\n",
                               sound->fileName != nullptr ? sound->fileName : "");
        return -1;
    }
    if (group != -1 || voice == nullptr) return -1;
    int32_t channel = voice->sourceIndex;
    if (channel < 0 || channel >= channelTotal || threadCount <= 0) return -1;
    int32_t slot = channel / threadCount;
    OggThread* thread = ThreadFor(channel);
    if (thread == nullptr) return slot;
    thread->Play(slot, sound, voice);
    return slot;
}

void COggAudio::StopChannel(int32_t channel) {
    OggThread* thread = ThreadFor(channel);
    if (thread == nullptr) return;
    MutexGuard guard(thread->lock);
    thread->channels[channel / threadCount].command = OGG_CMD_STOP;
}

void COggAudio::PauseChannel(int32_t channel) {
    if (channel < 0 || channel >= channelTotal) return;
    int32_t state = 0;
    alGetSourcei(g_AudioSources[channel], AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return alSourcePause(g_AudioSources[channel]);
    if (state == AL_PAUSED) return;
    if (OggThread* thread = ThreadFor(channel)) thread->SetPausePending(channel / threadCount, true);
}

void COggAudio::ResumeChannel(int32_t channel, CVoice* voice) {
    if (channel < 0 || channel >= channelTotal) return;
    int32_t state = 0;
    alGetSourcei(g_AudioSources[channel], AL_SOURCE_STATE, &state);
    if (state == AL_PAUSED) {
        alContextListenerMask(static_cast<uint32_t>(voice->listenerMask));
        return alSourcePlay(g_AudioSources[channel]);
    }
    if (state == AL_PLAYING) return;
    if (OggThread* thread = ThreadFor(channel)) thread->SetPausePending(channel / threadCount, false);
}

void COggAudio::SetChannelPosition(int32_t channel, float seconds) {
    OggThread* thread = ThreadFor(channel);
    if (thread == nullptr) return;
    MutexGuard guard(thread->lock);
    SOggChannel& c = thread->channels[channel / threadCount];
    c.command |= OGG_CMD_SEEK;
    c.positionSeconds = seconds;
}

SOggChannel* COggAudio::FindChannel(int32_t channel, int32_t group) {
    if (group != -1 || channel < 0 || channel >= channelTotal || threadCount <= 0) return nullptr;
    OggThread* thread = threads[static_cast<size_t>(channel % threadCount)].get();
    return thread->started ? &thread->channels[channel / threadCount] : nullptr;
}

void COggAudio::Tick(std::vector<CVoice*>& voices) {
    for (auto& thread : threads) {
        if (!thread->started) continue;
        thread->Poll();
        for (int32_t j = 0; j < thread->channelCount; ++j) {
            SOggChannel& c = thread->channels[j];
            if (c.channelIndex >= static_cast<int32_t>(voices.size())) break;
            CVoice* voice = voices[static_cast<size_t>(c.channelIndex)];
            if (!voice->active || !voice->streamed) continue;
            bool ended = false;
            {
                MutexGuard guard(thread->lock);
                ended = c.active == 0;
            }
            if (ended) AudioResetVoice(voice);
        }
    }
    for (size_t i = g_Streams.size(); i-- > 0;) {
        CSound* stream = g_Streams[i];
        if (stream == nullptr || !stream->destroyed) continue;
        int32_t users = 0;
        for (auto& thread : threads) {
            if (!thread->started) continue;
            MutexGuard guard(thread->lock);
            for (int32_t j = 0; j < thread->channelCount; ++j) {
                const SOggChannel& c = thread->channels[j];
                // A play not yet taken by the worker counts too: it will read the record.
                if (c.active && (c.readSound == stream || c.requestedSound == stream)) ++users;
            }
        }
        if (users != 0) continue;
        SoundRecordFree(stream);
        g_Streams[i] = nullptr;
    }
}
