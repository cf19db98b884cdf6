/*
 * Implements the sound component: a failure path that logs, throws and halts according to three
 * global flags; waves that load a RIFF WAVE file or take caller PCM into a mixer buffer; a notify
 * thread that drives the half-by-half refill of streaming buffers; channels that play a duplicate
 * of a static wave's buffer or share a streaming wave's buffer; and TDDSD, which builds the
 * channels and opens the device. Wave and channel operations first check the owner's Initialized
 * flag or their own buffer, so nothing sounds without a device. A streaming wave and the channel
 * playing it point at each other through FPlayer and FWaveData, and whichever is destroyed first
 * unhooks the other.
 */
#include "sound/ddsd.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/DebugLog.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "sound/WaveFile.h"

// The three flags are process-wide and rewritten by every TDDSD::SetDebugOption call;
// DDSD_DebugCount is the counter handed to AppendDebugLine for the log's line numbers.
bool DDSD_HaltOnError = true;
bool DDSD_DebugMessage = true;
bool DDSD_ExceptOnError = true;
int32_t DDSD_DebugCount = 0;

namespace {

// The failure path may run on a notify thread, also while the process runs
// its exit handlers: what it uses is never destroyed.
std::mutex& LogMutex() {
  static auto* m = new std::mutex;
  return *m;
}

std::function<void(const std::string&)>& HaltHandler() {
  static auto* h = new std::function<void(const std::string&)>;
  return *h;
}

std::string& LogFolder() {
  static auto* f = new std::string;
  return *f;
}


// "チャンネル番号%dは無効です、%d～%dの範囲で指定してください"
const char* const kBadChannel =
    "\x83`\x83\x83\x83\x93\x83l\x83\x8B\x94\xD4\x8D\x86%d\x82\xCD\x96\xB3\x8C\xF8\x82\xC5\x82\xB7"
    "\x81" "A%d\x81`%d\x82\xCC\x94\xCD\x88\xCD\x82\xC5\x8Ew\x92\xE8\x82\xB5\x82\xC4\x82\xAD\x82\xBE"
    "\x82\xB3\x82\xA2";
// "setWaveData サウンドバッファの複製に失敗しました"
const char* const kDuplicateFailed =
    "setWaveData \x83T\x83" "E\x83\x93\x83h\x83o\x83" "b\x83t\x83@\x82\xCC\x95\xA1\x90\xBB\x82\xC9"
    "\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
// "DirectSoundBufferのロックに失敗しました"
const char* const kLockFailed =
    "DirectSoundBuffer\x82\xCC\x83\x8D\x83" "b\x83N\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5"
    "\x82\xBD";
// "が、見つかりません"
const char* const kNotFound = "\x82\xAA\x81" "A\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
// "は、WAVEファイルではありません"
const char* const kNotWave =
    "\x82\xCD\x81" "AWAVE\x83t\x83@\x83" "C\x83\x8B\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9"
    "\x82\xF1";
// "には、fmtチャンクが有りません"
const char* const kNoFmt =
    "\x82\xC9\x82\xCD\x81" "Afmt\x83`\x83\x83\x83\x93\x83N\x82\xAA\x97L\x82\xE8\x82\xDC\x82\xB9"
    "\x82\xF1";
// "のfmtチャンクが不正です"
const char* const kBadFmt =
    "\x82\xCC" "fmt\x83`\x83\x83\x83\x93\x83N\x82\xAA\x95s\x90\xB3\x82\xC5\x82\xB7";
// "には、dataチャンクが有りません"
const char* const kNoData =
    "\x82\xC9\x82\xCD\x81" "Adata\x83`\x83\x83\x83\x93\x83N\x82\xAA\x97L\x82\xE8\x82\xDC\x82\xB9"
    "\x82\xF1";
// "サウンドバッファの作成に失敗しました"
const char* const kCreateFailed =
    "\x83T\x83" "E\x83\x93\x83h\x83o\x83" "b\x83t\x83@\x82\xCC\x8D\xEC\x90\xAC\x82\xC9\x8E\xB8\x94s"
    "\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
// "LoadWAV中に、サウンドバッファのロックが失敗しました"
const char* const kLoadLockFailed =
    "LoadWAV\x92\x86\x82\xC9\x81" "A\x83T\x83" "E\x83\x93\x83h\x83o\x83" "b\x83t\x83@\x82\xCC\x83"
    "\x8D\x83" "b\x83N\x82\xAA\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD";

}  // namespace

namespace ddsd {

// Logging and throwing are independent: with logging off and exceptions on, the message is still
// thrown; the guard lives only inside the if block, so the lock is released before any throw.
void PutDebugMessage(const std::string& mes) {
  if (DDSD_DebugMessage) {
    std::lock_guard<std::mutex> g(LogMutex());
    plat::AppendDebugLine(plat::InLogFolder(LogFolder(), "ddsd.debug"), DDSD_DebugCount,
                          "debug#%.5d ... ", mes);
  }
  if (DDSD_ExceptOnError) throw EDDSD(mes);
}

// The halt check is reached only when PutDebugMessage did not throw, and the return only when the
// halt step also lets the call go on; with the default options the caller sees EDDSD instead of a
// returned code.
int32_t TRYDS(int32_t err, const std::string& failMes) {
  if (err == 0) return 0;
  const std::string line = failMes + plat::ErrorCodeText(uint32_t(err), true);
  PutDebugMessage(line);
  if (DDSD_HaltOnError) plat::HaltWith(HaltHandler(), line);
  return err;
}

void SetHaltHandler(std::function<void(const std::string&)> handler) {
  HaltHandler() = std::move(handler);
}

void SetLogFolder(const std::string& hostFolder) { LogFolder() = hostFolder; }

}  // namespace ddsd

// Example: 50 gives log10(50) - 2 = -0.30103, times 2000 = -602.06, truncated toward zero to -602;
// 1 gives exactly -4000, so 0 and 1 both land on VOLZERO.
int32_t VolP100_to_dB(int32_t VolP100) {
  if (VolP100 <= 0) return VOLZERO;
  if (VolP100 >= 100) return 0;
  // log10(v) - 2 keeps whole powers of ten exact (1 % is -4000 exactly).
  return int32_t(std::trunc((std::log10(double(VolP100)) - 2.0) * 2000.0));
}

// ---- waves ----------------------------------------------------------------------

TDDSDGenWave::TDDSDGenWave(TDDSD* Owner, const plat::GamePath& fname, bool /*is3D*/)
    : FOwner(Owner) {
  // A wave made while the component is down keeps no buffer and FLength 0; every later call on it
  // finds FSoundBuffer null and does nothing.
  if (!FOwner || !FOwner->Initialized()) return;
  std::string unread;
  // On failure unread carries the reason that is passed on to the file report.
  auto bytes = plat::ReadFile(fname, SIZE_MAX, &unread);
  if (!bytes) {
    plat::ReportFileProblem(fname, unread + "; it stays silent");
    ddsd::PutDebugMessage(fname.Text() + kNotFound);
    return;
  }
  WaveFileData wav;
  // Each parse failure goes through the failure path with the file name and leaves the wave
  // without a buffer; with exceptions on, the constructor throws EDDSD.
  switch (ParseWaveFile(*bytes, wav)) {
    case WaveFileError::None:
      break;
    case WaveFileError::NotWave:
      ddsd::PutDebugMessage(fname.Text() + kNotWave);
      return;
    case WaveFileError::NoFmt:
      ddsd::PutDebugMessage(fname.Text() + kNoFmt);
      return;
    case WaveFileError::BadFmt:
      ddsd::PutDebugMessage(fname.Text() + kBadFmt);
      return;
    case WaveFileError::NoData:
      ddsd::PutDebugMessage(fname.Text() + kNoData);
      return;
  }
  FWaveFormat = wav.format;
  // FLength is taken from the buffer the mixer made rather than from dataSize, which is why the
  // write below is clamped to the smaller of the data and the buffer.
  auto buf = FOwner->Mixer()->CreateBuffer(wav.format, wav.dataSize);
  if (!buf) {
    ddsd::TRYDS(DSERR_BADFORMAT, kCreateFailed);
    return;
  }
  FSoundBuffer = std::move(buf);
  FLength = FSoundBuffer->Size();
  // Example: 10000 data bytes into an 8192-byte buffer writes 8192; an empty data chunk skips the
  // write.
  if (!wav.data.empty() &&
      !FSoundBuffer->Write(0, wav.data.data(), uint32_t(std::min<size_t>(wav.data.size(), FLength))))
    ddsd::TRYDS(DSERR_INVALIDPARAM, kLoadLockFailed);
  // Setting the file's rate here lets channels copy it, since setWaveData reads Frequency() from
  // this buffer for each duplicate.
  FSoundBuffer->SetFrequency(wav.format.samplesPerSec);
}

TDDSDGenWave::TDDSDGenWave(TDDSD* Owner, uint32_t freq, uint32_t bps, bool isStereo,
                           uint32_t length, bool isStream)
    : FOwner(Owner) {
  CreateEmptyBuffer(freq, bps, isStereo, length, isStream);
}

TDDSDGenWave::TDDSDGenWave(TDDSD* Owner, uint32_t freq, uint32_t bps, bool isStereo,
                           std::vector<uint8_t> pcm)
    : FWaveFormat(plat::PcmFormat::Make(freq, uint16_t(bps), isStereo)), FOwner(Owner) {
  if (!FOwner || !FOwner->Initialized()) return;
  auto buf = FOwner->Mixer()->CreateBuffer(FWaveFormat, std::move(pcm));
  if (!buf) {
    ddsd::TRYDS(DSERR_INVALIDPARAM, kCreateFailed);
    return;
  }
  FSoundBuffer = std::move(buf);
  FLength = FSoundBuffer->Size();
}

void TDDSDGenWave::CreateEmptyBuffer(uint32_t freq, uint32_t bps, bool isStereo, uint32_t length,
                                     bool isStream) {
  // The format and stream flag are recorded before the initialised check, so a wave made while
  // sound is off still reports them.
  FWaveFormat = plat::PcmFormat::Make(freq, uint16_t(bps), isStereo);
  FIsStream = isStream;
  if (!FOwner || !FOwner->Initialized()) return;
  auto buf = FOwner->Mixer()->CreateBuffer(FWaveFormat, length);
  if (!buf) {
    ddsd::TRYDS(DSERR_INVALIDPARAM, kCreateFailed);
    return;
  }
  FSoundBuffer = std::move(buf);
  FLength = FSoundBuffer->Size();
  if (isStream) {
    // Example: an 8192-byte buffer gives FHalfPos 4096; events 0, 1 and 2 fire at the top, at 4096
    // and on stop, matching the cases in TDDSDNotifyThread::Handle.
    FHalfPos = FLength / 2;
    FSoundBuffer->SetNotify({{0, &FEvent[0]},
                             {FHalfPos, &FEvent[1]},
                             {plat::SoundBuffer::kNotifyStop, &FEvent[2]}});
    // The thread starts only after FHalfPos and the notifications are set, because Execute waits
    // on FEvent and Handle reads FHalfPos from its first pass.
    FNotifyThread = std::make_unique<TDDSDNotifyThread>(this);
  }
}

TDDSDGenWave::~TDDSDGenWave() {
  // The thread ends before the buffer it refills goes away, and a channel
  // that still holds the buffer no longer reaches this wave's events.
  FNotifyThread.reset();
  // exchange clears FPlayer before the call, so a later Sync can no longer pass that channel to
  // the callback.
  if (TDDSDChannel* p = FPlayer.exchange(nullptr)) p->DetachStream(this);
  // Only a streaming buffer carries this wave's events, so only it has its notifications cleared
  // and is stopped.
  if (FSoundBuffer && FIsStream) {
    FSoundBuffer->SetNotify({});
    FSoundBuffer->Stop();
  }
  FSoundBuffer.reset();
}

void TDDSDGenWave::BlockCopy(uint32_t offset, const void* src, uint32_t length) {
  if (!FOwner || !FOwner->Initialized() || !FSoundBuffer) return;
  if (length == 0) return;
  if (!FSoundBuffer->Write(offset, src, length)) ddsd::TRYDS(DSERR_INVALIDPARAM, kLockFailed);
}

void TDDSDGenWave::SetOnUpdate(TUpdateEvent ev) {
  std::lock_guard<std::mutex> g(updateMu_);
  FOnUpdate = std::move(ev);
}

// Sync runs on the notify thread while SetOnUpdate may run elsewhere; updateMu_ keeps them apart,
// and refills_ counts every call even without a callback. Example: FLength 8193 and FHalfPos 4096
// give (4096, 4097) for the top and (0, 4096) for the bottom.
void TDDSDGenWave::Sync(bool IsTop) {
  std::lock_guard<std::mutex> g(updateMu_);
  ++refills_;
  if (!FOnUpdate) return;
  if (IsTop) FOnUpdate(this, FPlayer.load(), FHalfPos, FLength - FHalfPos);
  else FOnUpdate(this, FPlayer.load(), 0, FHalfPos);
}

// The constructors are private, so these factories are the only way to make buffer-backed waves.
std::unique_ptr<TDDSDWaveData> TDDSDWaveData::CreateBuffer(TDDSD* Owner, uint32_t freq,
                                                           uint32_t bps, bool isStereo,
                                                           uint32_t length) {
  return std::unique_ptr<TDDSDWaveData>(new TDDSDWaveData(Owner, freq, bps, isStereo, length, false));
}

std::unique_ptr<TDDSDWaveData> TDDSDWaveData::CreateBuffer(TDDSD* Owner, uint32_t freq,
                                                           uint32_t bps, bool isStereo,
                                                           std::vector<uint8_t> pcm) {
  return std::unique_ptr<TDDSDWaveData>(new TDDSDWaveData(Owner, freq, bps, isStereo, std::move(pcm)));
}

std::unique_ptr<TDDSDWaveData> TDDSDWaveData::CreateStream(TDDSD* Owner, uint32_t freq,
                                                           uint32_t bps, bool isStereo,
                                                           uint32_t length) {
  return std::unique_ptr<TDDSDWaveData>(new TDDSDWaveData(Owner, freq, bps, isStereo, length, true));
}

// ---- notify thread ------------------------------------------------------------

TDDSDNotifyThread::TDDSDNotifyThread(TDDSDGenWave* owner) : FOwner(owner) {
  // The thread starts in the body, after every member is initialised, so Execute sees flg and
  // terminated_ in their starting state.
  thread_ = std::thread([this] { Execute(); });
}

// With the 100 ms wait in Execute, join returns after at most about one time-out plus a Handle
// already running.
TDDSDNotifyThread::~TDDSDNotifyThread() {
  terminated_ = true;
  if (thread_.joinable()) thread_.join();
}

void TDDSDNotifyThread::Execute() {
  plat::SoundEvent* ev[3] = {&FOwner->FEvent[0], &FOwner->FEvent[1], &FOwner->FEvent[2]};
  while (!terminated_) {
    // Only a non-negative index is handled, and terminated_ is read again so a notification
    // arriving during shutdown is ignored.
    const int i = plat::SoundEvent::WaitAny(ev, 3, 100);
    if (i >= 0 && !terminated_) Handle(i);
  }
}

// flg says which refill is due: true means the top half next. Example: two start notifications
// without a middle one between them refill once, since the second finds flg false; a notification
// whose write cursor is already on the wrong side is dropped.
void TDDSDNotifyThread::Handle(int event) {
  plat::SoundBuffer* b = FOwner->Buffer();
  if (!b) return;
  uint32_t play = 0, write = 0;
  switch (event) {
    case 0:  // the first half is playing: refill the second
      b->GetPosition(&play, &write);
      if (write > FOwner->FHalfPos) return;
      if (flg) {
        FOwner->Sync(true);
        flg = false;
      }
      break;
    case 1:  // the second half is playing: refill the first
      b->GetPosition(&play, &write);
      if (write < FOwner->FHalfPos) return;
      if (!flg) {
        FOwner->Sync(false);
        flg = true;
      }
      break;
    case 2:  // stopped: the next start expects the top notification
      // After a stop and restart, the first start notification must refill again, so flg goes back
      // to true.
      flg = true;
      break;
    default:
      break;
  }
}

// ---- channels -------------------------------------------------------------------

TDDSDChannel::TDDSDChannel(TDDSD* Owner) : FOwner(Owner) {}

// A stream's buffer belongs to the wave, so stopping here stops it for the wave too; FPlayer is
// cleared only if it still names this channel, leaving another channel that took the stream over
// linked.
TDDSDChannel::~TDDSDChannel() {
  if (FSoundBuffer) FSoundBuffer->Stop();
  if (FIsStream && FWaveData && FWaveData->FPlayer.load() == this) FWaveData->FPlayer = nullptr;
}

void TDDSDChannel::DetachStream(TDDSDGenWave* wav) {
  // A channel that has moved on to another wave keeps its buffer.
  if (!FIsStream || FWaveData != wav) return;
  if (FSoundBuffer) FSoundBuffer->Stop();
  FSoundBuffer.reset();
  FWaveData = nullptr;
  FIsStream = false;
}

// The old buffer is always let go before the new one is taken. Static waves are duplicated per
// channel so several channels play one wave independently; a stream's buffer is shared, and the
// last channel set on it becomes the FPlayer that Sync reports.
void TDDSDChannel::setWaveData(TDDSDGenWave* wav) {
  if (!FOwner || !FOwner->Initialized()) return;
  if (FIsStream) {
    // Setting the same stream again returns at once, leaving it playing.
    if (wav == FWaveData) return;
    // The streaming wave owns its buffer; the channel only lets go of it.
    if (FSoundBuffer) FSoundBuffer->Stop();
    if (FWaveData && FWaveData->FPlayer.load() == this) FWaveData->FPlayer = nullptr;
    FSoundBuffer.reset();
  } else if (FSoundBuffer) {
    FSoundBuffer->Stop();
    FSoundBuffer.reset();
  }
  FIsStream = false;
  if (!wav) {
    FWaveData = nullptr;
    return;
  }
  if (wav->IsStream()) {
    FSoundBuffer = wav->FSoundBuffer;
    wav->FPlayer = this;
  } else if (wav->FSoundBuffer) {
    FSoundBuffer = FOwner->Mixer()->Duplicate(*wav->FSoundBuffer);
    if (FSoundBuffer) FSoundBuffer->SetFrequency(wav->FSoundBuffer->Frequency());
  }
  // A failed duplicate still records wav with FIsStream false and no buffer, so Play, Stop and
  // setVolume on this channel then do nothing.
  if (!FSoundBuffer && !wav->IsStream()) {
    FWaveData = wav;
    ddsd::TRYDS(DSERR_INVALIDPARAM, kDuplicateFailed);
    return;
  }
  FIsStream = wav->IsStream();
  FSrcFreq = wav->WaveFormat().samplesPerSec;
  FWaveData = wav;
}

void TDDSDChannel::StartPlay(bool Zero_f, bool loop) {
  if (!FSoundBuffer) return;
  // Stopping first makes Play restart from the chosen position; without Zero_f it resumes where
  // the buffer stopped.
  FSoundBuffer->Stop();
  if (Zero_f) FSoundBuffer->SetPosition(0);
  FSoundBuffer->Play(loop);
}

void TDDSDChannel::Play(bool Zero_f) { StartPlay(Zero_f, false); }
void TDDSDChannel::LoopPlay(bool Zero_f) { StartPlay(Zero_f, true); }

void TDDSDChannel::Stop() {
  if (FSoundBuffer) FSoundBuffer->Stop();
}

void TDDSDChannel::setVolume(int32_t v) {
  if (!FSoundBuffer) return;
  // Example: 150 stores 100 and sets 0; -5 stores 0 and sets VOLZERO.
  FVolume = std::clamp<int32_t>(v, 0, 100);
  FSoundBuffer->SetVolume(VolP100_to_dB(FVolume));
}

uint32_t TDDSDChannel::Status() const { return FSoundBuffer ? FSoundBuffer->Status() : 0; }

void TDDSDChannel::setPlayPosition(uint32_t pos) {
  if (FSoundBuffer) FSoundBuffer->SetPosition(pos);
}

// ---- component ------------------------------------------------------------------

TDDSD::TDDSD() = default;

// Channels go first because they stop buffers from the mixer; the device is closed before the
// mixer it was started on is released.
TDDSD::~TDDSD() {
  FreeChannels();
  FListener.reset();
  if (device_) device_->Close();
  device_.reset();
  mixer_.reset();
}

void TDDSD::FreeChannels() { FChannels.clear(); }

void TDDSD::Loaded() {
  SetDebugOption(FDebugOption);
  forceInitialize();
}

bool TDDSD::forceInitialize() {
  FreeChannels();
  if (device_) device_->Close();
  device_.reset();
  // ChannelCount 0 still gives one channel; channels are made before the device is opened, so they
  // exist even when opening fails.
  const uint32_t n = ChannelCount < 1 ? 1 : ChannelCount;
  FChannels.reserve(n);
  for (uint32_t i = 0; i < n; ++i) FChannels.push_back(std::make_unique<TDDSDChannel>(this));
  mixer_ = plat::SoundMixer::Make();
  device_ = plat::OpenAudioDevice();
  if (!device_ || !device_->Start(*mixer_)) {
    device_.reset();
    FInitialized = false;
    return false;
  }
  FInitialized = true;
  if (Use3D) FListener = std::make_unique<TDDSDListener>();
  return true;
}

TDDSDChannel* TDDSD::GetChannels(int32_t iCh) {
  if (iCh >= 0 && size_t(iCh) < FChannels.size()) return FChannels[size_t(iCh)].get();
  char text[256];
  // Example: with 8 channels, index 8 or -1 reports the range 0..7; with exceptions on,
  // PutDebugMessage throws before the halt check.
  std::snprintf(text, sizeof text, kBadChannel, int(iCh), 0, int(FChannels.size()) - 1);
  ddsd::PutDebugMessage(text);
  if (DDSD_HaltOnError) plat::HaltWith(HaltHandler(), text);
  return nullptr;
}

void TDDSD::SetDebugOption(TDDSDDebugOption v) {
  // Each bit sets one global flag, so the last TDDSD to call this decides the behaviour for all of
  // them.
  FDebugOption = v;
  DDSD_HaltOnError = (v & dsoHaltOnError) != 0;
  DDSD_DebugMessage = (v & dsoDebugMessage) != 0;
  DDSD_ExceptOnError = (v & dsoExceptOnError) != 0;
}
