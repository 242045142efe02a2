// The counter's sales told to a benchmark that drives the program with a real
// keyboard. With TAMVORIA_SALE_MARKS set, the program prints one line on its
// standard output for each of these moments:
//   tamvoria-sale shown <name>: one of the four screens the benchmark opens
//     (dashboardScreen, productsScreen, invoicesScreen, posScreen) or the
//     checkout sheet (checkoutSheet) was shown;
//   tamvoria-sale closed saleSuccessDialog: the success dialog went (a new sale);
//   tamvoria-sale painted saleSuccessDialog <key_server_ms> <key_seen_ms> <painted_ms>:
//     the success dialog has painted its first frame;
// key_server_ms: the window system's time of the last key pressed before the
// dialog (on X11 the server's clock, which counts the milliseconds of the
// monotonic clock); key_seen_ms: when the program took that key from its
// queue; painted_ms: when the dialog's frame was done (both on the monotonic
// clock, in milliseconds, 32 bits like the server's). Unset (as always outside
// the benchmark), nothing is installed and nothing changes.
#pragma once

namespace tamvoria {

void installSaleMarks();

} // namespace tamvoria
