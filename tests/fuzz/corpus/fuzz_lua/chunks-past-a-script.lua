-- Chunks past a script's size are refused, and a reader that never ends is stopped.
local s, es = loadstring('--' .. string.rep(' ', 1048576))
local n = 0
local l, el = load(function() n = n + 1 return string.rep(' ', 65536) end)
X = es .. el .. n
