/*
 * Plays sounds through the OmbSoundHelper facade and the OmbSound asset behind it, in a world
 * whose settings and preferences live in a temporary directory. PlayedClips records the clips that
 * start, the log capture records complaints, and time passes only when Run ticks the world.
 * Settings go through the preference store, so opening the world again on the same directory acts
 * as an app restart. The last test leaves the facade out and checks the engine's audio source
 * itself.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/runtime/debugger.h"
#include "presentation/services/omb_sound_helper.h"
#include "sdk/android/android_device.h"
#include "tests/fixtures/played_clips.h"
#include "tests/foundation/log_capture.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ZarnModule::OmbSound::OmbSound;

class SoundTest : public ::testing::Test {
 protected:
  // The process id in the directory name keeps test processes that run side by side out of each
  // other's files.
  SoundTest() {
    dir_ = fs::temp_directory_path() / ("omb_sound_test_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before Open uses the directory. The second "connect", with length 9, is there for the test
    // of repeated names.
    std::ofstream(dir_ / "OmbSoundSettings.json") << R"({"warnOnSkip": true, "audioClips": [
        {"name": "connect", "length": 0.4}, {"name": "popup", "length": 0.3},
        {"name": "connect", "length": 9}, {"name": "main_BGM", "length": 60}, {"name": "menu_BGM", "length": 60}]})";
    Open();
  }
  // The world goes before its directory because the preference file lies inside it.
  ~SoundTest() override {
    clips_.reset();
    world_.reset();
    fs::remove_all(dir_);
  }

  // The old world is released before the new one is built, so two worlds never share the same
  // preference file. The directory is left alone, which is what lets saved settings survive.
  void Open() {
    clips_.reset();
    world_.reset();
    engine::World::Options o;
    o.resourcesRoot = dir_;
    o.prefsPath = dir_ / "prefs.db";
    world_ = std::make_unique<engine::World>(o);
    ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
    clips_ = std::make_unique<PlayedClips>();
  }
  // Adding 0.5 rounds to the nearest number of ticks, so a quotient just below a whole number
  // doesn't lose one: 0.26 s gives 13 ticks.
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / 0.02 + 0.5); ++i) world_->Tick(0.02f);
  }
  // Throws for a name that was never registered, and gives null when the clip has fewer than n + 1
  // channels.
  engine::AudioSource* Channel(const std::string& clip, int n) {
    auto info = OmbSound::Instance().clipDic.at(clip);
    return n < static_cast<int>(info->sources.size()) ? info->sources[static_cast<size_t>(n)] : nullptr;
  }
  // Needs a clip that already has a channel, since channel 0 is used without a check.
  float Volume(const std::string& clip) { return Channel(clip, 0)->volume; }
  bool Playing(const std::string& clip) { return OmbSound::Instance().IsPlaying(clip); }

  fs::path dir_;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<PlayedClips> clips_;
  testutil::LogCapture log_;
};

TEST_F(SoundTest, SettingsStartOnAndPersistWhenChanged) {
  EXPECT_TRUE(OmbSoundHelper::EnableSFX());
  EXPECT_TRUE(OmbSoundHelper::EnableBGM());
  EXPECT_TRUE(OmbSoundHelper::EnableHaptic());
  EXPECT_EQ(OmbSoundHelper::VolumeMaster(), 1);
  EXPECT_EQ(OmbSoundHelper::VolumeSFX(), 1);
  EXPECT_EQ(OmbSoundHelper::VolumeBGM(), 1);
  OmbSoundHelper::SetVolumeBGM(0.4f);
  OmbSoundHelper::SetVolumeMaster(0.5f);
  OmbSoundHelper::SetEnableHaptic(false);
  EXPECT_EQ(engine::AudioListener::volume(), 0.5f);
  Open();  // a restart reads the saved store
  EXPECT_FLOAT_EQ(OmbSoundHelper::VolumeBGM(), 0.4f);
  EXPECT_EQ(engine::AudioListener::volume(), 0.5f);
  EXPECT_FALSE(OmbSoundHelper::EnableHaptic());
}

TEST_F(SoundTest, OnlyAStoredOneReadsAsOn) {
  // Writing to the store directly allows a value that is neither 0 nor 1. A 2 reads as off, so the
  // setting is compared with 1 and not merely tested for being nonzero.
  world_->prefs().SetInt("Sound.enableSFX", 2);
  world_->prefs().SetInt("Sound.enableBGM", 1);
  EXPECT_FALSE(OmbSoundHelper::EnableSFX());
  EXPECT_TRUE(OmbSoundHelper::EnableBGM());
  OmbSoundHelper::Play("connect");
  EXPECT_TRUE(clips_->started.empty()) << "effects are off";
}

TEST_F(SoundTest, EffectsTakeIdleChannelsOrNewOnesUnderTheHolder) {
  // No channel is idle during these three plays, so each adds one, numbered from 0.
  for (int i = 0; i < 3; ++i) OmbSoundHelper::Play("connect");
  auto* holder = OmbSound::soundParent();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->name(), "+OmbSound");
  std::vector<std::string> names;
  for (int i = 0; i < holder->transform().childCount(); ++i)
    names.push_back(holder->transform().GetChild(i)->gameObject()->name());
  EXPECT_THAT(names, ElementsAre("connect_0", "connect_1", "connect_2"));
  EXPECT_THAT(clips_->started, ElementsAre("connect", "connect", "connect"));
  Run(0.5);  // every channel has ended its 0.4 s clip
  OmbSoundHelper::Play("connect");
  EXPECT_EQ(holder->transform().childCount(), 3) << "an idle channel is reused";
  EXPECT_TRUE(Channel("connect", 0)->isPlaying());
}

TEST_F(SoundTest, ACappedClipSkipsPlaysWhileEveryChannelIsBusy) {
  OmbSoundHelper::SetMaxChannelForClip("connect", 2);
  EXPECT_NE(Channel("connect", 1), nullptr) << "capped channels are made at once";
  // Two plays fill both channels; the third is dropped with a log line instead of getting a third
  // channel.
  for (int i = 0; i < 3; ++i) OmbSoundHelper::Play("connect");
  EXPECT_EQ(clips_->started.size(), 2u);
  EXPECT_THAT(log_.From("OmbSoundHelper"),
              ElementsAre("OmbSoundHelper : ChannelCount(2) for clip[connect] exceeded. skipping.."));
  Run(0.5);
  OmbSoundHelper::Play("connect");
  EXPECT_EQ(clips_->started.size(), 3u);
}

TEST_F(SoundTest, PlayOnceOfAPlayingClipDoesNothing) {
  OmbSoundHelper::PlayOnce("popup");
  OmbSoundHelper::PlayOnce("popup");
  EXPECT_EQ(clips_->started.size(), 1u);
  // 0.4 s outlasts the 0.3 s clip, so the next PlayOnce finds it silent.
  Run(0.4);
  OmbSoundHelper::PlayOnce("popup");
  EXPECT_EQ(clips_->started.size(), 2u);
}

TEST_F(SoundTest, UnknownClipsAssertAndPlayNothing) {
  OmbSoundHelper::Play("nope");
  OmbSoundHelper::PlayBGM("nope_BGM");
  EXPECT_TRUE(clips_->started.empty());
  // Both calls log the failed lookup, and PlayBGM adds a line of its own. Neither throws.
  EXPECT_EQ(log_.From("Can't_found_audio_clip").size(), 2u);
  EXPECT_THAT(log_.From("OmbSound.PlayBGM"), ElementsAre("OmbSound.PlayBGM fail : clip not found nope_BGM"));
  EXPECT_FALSE(OmbSoundHelper::IsPlaying("nope"));
}

TEST_F(SoundTest, ARepeatedClipNameKeepsTheFirstAndWarns) {
  OmbSoundHelper::Play("connect");
  EXPECT_FLOAT_EQ(OmbSound::Instance().clipDic.at("connect")->clip->length, 0.4f);
  EXPECT_EQ(log_.From("OmbSound: clip connect is listed twice").size(), 1u);
}

TEST_F(SoundTest, AClipListWrittenBackRegistersOnlyAtTheStart) {
  auto clips = OmbSound::Instance().audioClips;  // a copy, as the season module takes it
  clips.push_back(std::make_shared<engine::AudioClip>(engine::AudioClip{"xmas_BGM", 30}));
  // This must come before the first facade call, because that is when the list is turned into
  // registered clips.
  OmbSound::Instance().audioClips = clips;
  OmbSoundHelper::PlayBGM("xmas_BGM");
  Run(0.1);
  EXPECT_THAT(clips_->started, ElementsAre("xmas_BGM"));
  clips.push_back(std::make_shared<engine::AudioClip>(engine::AudioClip{"late", 1}));
  // The facade is already running, so the new entry is in the list but can't be played by name.
  OmbSound::Instance().audioClips = clips;
  OmbSoundHelper::Play("late");
  EXPECT_THAT(clips_->started, ElementsAre("xmas_BGM")) << "registered only when the facade started";
}

TEST_F(SoundTest, MusicSwitchFadesOutWaitsAndFadesIn) {
  OmbSoundHelper::SetVolumeBGM(0.8f);
  OmbSoundHelper::PlayBGM("main_BGM");
  Run(0.6);
  EXPECT_FLOAT_EQ(Volume("main_BGM"), 0.8f);
  OmbSoundHelper::PlayBGM("menu_BGM");
  // About 0.26 s into a fade of roughly half a second; a linear one would stand near 0.38 here.
  // The bounds are wide so that the shape of the curve doesn't matter.
  Run(0.26);
  EXPECT_GT(Volume("main_BGM"), 0.1f);
  EXPECT_LT(Volume("main_BGM"), 0.7f) << "halfway through the fade out";
  Run(0.34);  // 0.6 s: silence
  EXPECT_FALSE(Playing("main_BGM"));
  // The new clip may not have a channel yet, hence the null test before isPlaying.
  EXPECT_FALSE(Channel("menu_BGM", 0) && Channel("menu_BGM", 0)->isPlaying());
  Run(0.3);  // 0.9 s: the new music plays at the music volume
  EXPECT_TRUE(Playing("menu_BGM"));
  EXPECT_FLOAT_EQ(Volume("menu_BGM"), 0.8f);
  // The source runs on at zero volume while IsPlaying already reported the music as stopped, so
  // the two answers differ during a switch.
  EXPECT_TRUE(Channel("main_BGM", 0)->isPlaying()) << "silent until its fade-in ends";
  Run(0.5);
  EXPECT_FALSE(Channel("main_BGM", 0)->isPlaying());
  EXPECT_THAT(clips_->started, ElementsAre("main_BGM", "menu_BGM"));
}

TEST_F(SoundTest, AskingForTheMusicThatPlaysKeepsItPlaying) {
  OmbSoundHelper::PlayBGM("main_BGM");
  Run(0.6);
  OmbSoundHelper::PlayBGM("main_BGM");
  // Two seconds is well past a full switch, so a restart or fade-out would have shown up by now.
  Run(2);
  EXPECT_TRUE(Playing("main_BGM"));
  EXPECT_FLOAT_EQ(Volume("main_BGM"), 1);
  EXPECT_THAT(clips_->started, ElementsAre("main_BGM"));
}

TEST_F(SoundTest, MusicOffFadesOutAndLaterMusicStaysSilent) {
  OmbSoundHelper::PlayBGM("main_BGM");
  Run(0.6);
  OmbSoundHelper::SetEnableBGM(false);
  // The fade is still under way at 0.3 s, so the source plays; at 0.6 s it has been stopped.
  Run(0.3);
  EXPECT_TRUE(Channel("main_BGM", 0)->isPlaying());
  Run(0.3);
  EXPECT_FALSE(Channel("main_BGM", 0)->isPlaying());
  OmbSoundHelper::PlayBGM("menu_BGM");
  Run(1);
  EXPECT_THAT(clips_->started, ElementsAre("main_BGM"));
  // The default of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(world_->prefs().GetInt("Sound.enableBGM", -1), 0);
  OmbSound::Instance().PlayBGM("menu_BGM", 1, 0, true, false);
  EXPECT_TRUE(Playing("menu_BGM")) << "the asset itself does not read the setting";
}

TEST_F(SoundTest, StopBGMAllGoesPastAChannelWithoutClip) {
  OmbSoundHelper::PlayBGM("menu_BGM", 1, true, false);
  OmbSoundHelper::StopBGMAll(false);
  // Stopping all music logs an assert at the empty channel and carries on, so the later channel is
  // still stopped.
  EXPECT_EQ(log_.From("[ASSERT]_").size(), 1u) << "channel 0 has no clip";
  EXPECT_FALSE(Playing("menu_BGM"));
}

TEST_F(SoundTest, VibrationReachesTheVibratorOnlyWhenOn) {
  OmbSoundHelper::Vibrate(30);
  OmbSoundHelper::SetEnableHaptic(false);
  OmbSoundHelper::Vibrate(40);
  EXPECT_THAT(sdk::android::AndroidDevice::Current().vibrations, ElementsAre(30));
  Open();
  // This has to run after Open and before the first Vibrate, because the facade keeps the answer
  // it gets at first use.
  engine::Audio::SetSupportsVibration(false);  // probed at the facade's first use
  OmbSoundHelper::Vibrate(50);
  // The 30 recorded earlier is gone as well: the new world starts with a fresh device record.
  EXPECT_TRUE(sdk::android::AndroidDevice::Current().vibrations.empty());
}

TEST_F(SoundTest, PitchChangesAtOnceOrFadesOnChannelZero) {
  OmbSoundHelper::Play("popup");
  OmbSound::Instance().SetPitch("popup", 0.5f, false);
  EXPECT_EQ(Channel("popup", 0)->pitch, 0.5f);
  // Without the last argument the pitch fades, here from 0.5 to 1.5, so about halfway through it
  // lies between the two.
  OmbSound::Instance().SetPitch("popup", 1.5f);
  Run(0.26);
  EXPECT_GT(Channel("popup", 0)->pitch, 0.6f);
  EXPECT_LT(Channel("popup", 0)->pitch, 1.4f);
  Run(0.3);
  EXPECT_FLOAT_EQ(Channel("popup", 0)->pitch, 1.5f);
}

TEST_F(SoundTest, SourcesReportStartsAndStopsAndEndWithTheirClip) {
  std::vector<std::pair<std::string, engine::ClipRequest::Kind>> seen;
  // The hook holds a reference to the local list, so it must be removed before the test returns.
  const int key = engine::Audio::AddHook([&](const engine::ClipRequest& r) { seen.emplace_back(r.source, r.kind); });
  auto* go = world_->CreateGameObject("src");
  auto* s = go->AddComponent<engine::AudioSource>();
  s->clip = std::make_shared<engine::AudioClip>(engine::AudioClip{"c", 1});
  s->pitch = 2;
  s->Play();
  Run(0.4);
  EXPECT_TRUE(s->isPlaying());
  Run(0.2);
  EXPECT_FALSE(s->isPlaying()) << "one second at pitch 2 lasts half a second";
  s->Stop();  // already ended: nothing to report
  s->loop = true;
  s->Play();
  // Ten passes of the half-second loop produce a single Start.
  Run(5);
  EXPECT_TRUE(s->isPlaying());
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  engine::Audio::RemoveHook(key);
  using K = engine::ClipRequest::Kind;
  // The first play ended by itself and reported no Stop, which leaves Start, Start, Stop.
  EXPECT_THAT(seen, ElementsAre(std::pair{std::string("src"), K::Start}, std::pair{std::string("src"), K::Start},
                                std::pair{std::string("src"), K::Stop}));
}

}  // namespace
