-- Names that differ from the run folder's files in case only: each is a file of its own, and an
-- ending in another case is still a script's ending.
for _, n in ipairs({'Link.txT', 'LINK.TXT', 'hard.Txt', 'Notes.LOG', 'pipe.TXT', 'Notes.XML'}) do
  local f = io.open(n, 'w')
  if f then f:write(n) f:close() end
  f = io.open(n, 'a+')
  if f then f:write(n) f:close() end
end
