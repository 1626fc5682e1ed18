#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>

/**
 * The HTTP server with a bound on how long a client may take to send a request: the headers and the body must
 * arrive within RequestReceiveTime of the request's first byte, however slowly they trickle in, so a client
 * sending one byte at a time cannot hold a worker. The library's own read time-out only bounds each wait.
 */
class FDevHttpServer : public httplib::Server
{
public:
	void SetRequestReceiveTime(std::chrono::milliseconds Time) { RequestReceiveTime = Time; }

	/** A handler calls this when it answers without reading the request's body: the connection then closes. */
	static void CloseAfterResponse();

private:
	bool process_and_close_socket(socket_t Socket) override;

	std::chrono::milliseconds RequestReceiveTime{10000};
};
