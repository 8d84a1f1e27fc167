// The mixer controls on a machine without a sound card: they exist, are
// unavailable, and every operation is harmless.

#include <gtest/gtest.h>

#include "audio/AlsaMixerVolume.h"
#include "mainwindow/SoundCardProbe.h"

namespace {

TEST(AlsaMixerVolume, WithoutASoundCardEveryControlIsUnavailableAndHarmless) {
  AlsaSoundCardProbe card;
  if (card.present()) GTEST_SKIP() << "a real mixer is present; this test does not touch it";
  CVolumeOutWave speaker;
  CVolumeInXXX mic;
  for (IVolume* volume : std::initializer_list<IVolume*>{&speaker, &mic}) {
    EXPECT_FALSE(volume->Available());
    EXPECT_EQ(volume->Volume(), -1);
    EXPECT_EQ(volume->Minimum(), -1);
    EXPECT_EQ(volume->Maximum(), -1);
    EXPECT_EQ(volume->Step(), -1);
    volume->SetVolume(1000);
    volume->Enable();
    volume->Disable();
    EXPECT_EQ(volume->Volume(), -1);
  }
}

}  // namespace
