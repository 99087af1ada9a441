#pragma once

// Plays a tone of a frequency for a duration. Silent where there is no audio
// device; tests install a recorder.
class IToneService {
 public:
  virtual ~IToneService() = default;
  virtual void play(int frequencyHz, int durationMs) = 0;
};

namespace ToneService {
IToneService& service();
void setService(IToneService* s);  // not owned; nullptr restores the default
void play(int frequencyHz, int durationMs);
}  // namespace ToneService
