// Who is who when more than one plays on one machine. With two seats the keyboard is shared: the
// letters (WASD, Space, J) are the first player's, the arrows, Enter and the right Ctrl the
// second's; each gamepad takes the first seat that has no gamepad yet at its first press, and keeps
// it until it is pulled out. With one seat every device is the first player's.
#pragma once

namespace PlayerSeats {
void setSeats(int seats);  // 1 or 2
int seats();
// The seat of a gamepad (by its instance), given at its first press.
int padSeat(int pad);
void padGone(int pad);
}  // namespace PlayerSeats
