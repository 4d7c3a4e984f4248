// Echo server with the npm package ws, for the WebSocket echo benchmark:
// node ws_echo_server.js NODE_MODULES_DIR
// Listens on a free loopback port, prints it, sends every message back as
// it came (text or binary) and exits when its standard input closes.
'use strict';
const path = require('path');
const { WebSocketServer } = require(path.resolve(process.argv[2], 'ws'));

const server = new WebSocketServer({ host: '127.0.0.1', port: 0, perMessageDeflate: false });
server.on('listening', () => console.log(String(server.address().port)));
server.on('connection', (ws) => {
  ws.on('message', (data, isBinary) => ws.send(data, { binary: isBinary }));
});
process.stdin.on('end', () => process.exit(0));
process.stdin.resume();
