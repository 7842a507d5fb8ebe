#include "tram/TramTypes.h"

#include "platform/spline/TrackFollower.h"
#include "platform/spline/TrackMesh.h"
#include "tram/CameraFollow.h"
#include "tram/CameraMovement.h"
#include "tram/CameraShake.h"
#include "tram/ComfortSettingsPanel.h"
#include "tram/LookAt.h"
#include "tram/TouchArea.h"
#include "tram/TramColliderRef.h"
#include "tram/TramFollowED.h"
#include "tram/TramPlayerManager.h"
#include "tram/TramRotation.h"
#include "tram/TramRideSound.h"
#include "tram/TramTrackFollower.h"
#include "tram/Windmil_rotation.h"

void RegisterTramTypes() {
  // The track's visible rails and sleepers, built from its spline.
  engine::RegisterType<platform::spline::TrackMesh>("TrackMesh");
  engine::RegisterType<TramTrackFollower, platform::spline::TrackFollower>("TramTrackFollower");
  engine::RegisterType<TramColliderRef>("TramColliderRef");
  engine::RegisterType<TramPlayerManager>("TramPlayerManager");
  engine::RegisterType<CameraFollow>("CameraFollow");
  engine::RegisterType<CameraShake>("CameraShake");
  engine::RegisterType<ComfortSettingsPanel>("ComfortSettingsPanel");
  engine::RegisterType<TramRideSound>("TramRideSound");
  engine::RegisterType<TramFollowED>("TramFollowED");
  engine::RegisterType<TouchArea>("TouchArea");
  engine::RegisterType<TramRotation>("TramRotation");
  engine::RegisterType<LookAt>("LookAt");
  engine::RegisterType<CameraMovement>("CameraMovement");
  engine::RegisterType<Windmil_rotation>("Windmil_rotation");
}
